// From the main menu to the table and back, as a player goes: the table's
// dialogs work whichever way it was reached.
#include <string>

#include "IntroFixture.h"
#include "engine/core/Node.h"
#include "frontend/ui/DialogBox.h"
#include "scenes/GameSceneUIController.h"
#include "scenes/Scenes.h"
#include "services/Game.h"
#include "services/PlayerPreference.h"

namespace {

using game::Game;
using game::UIScreens;
using localization::LKeys;

constexpr const char* kPlayOffline = "IntroCanvas/MainMenuScreen/PlayOffline";

class TableRoundTrip : public introtest::IntroFixture {
 protected:
  void SetUp() override {
    IntroFixture::SetUp();
    game::PlayerPreference::setIsLoggedIn(true);
    game::PlayerPreference::setPlayerName("Beatrice");
  }
  void waitForMainMenu() {
    advance(ui().splashScreenDisplayDuration + 1.0);
    ASSERT_TRUE(screenUp(UIScreens::MainMenuScreen));
  }
  scenes::GameSceneUIController& hud() const { return *node("HUD").getComponent<scenes::GameSceneUIController>(); }
  // Taps the dialog's Yes button where the player sees it.
  void tapDialogYes() {
    auto* box = game::frontend::DialogBox::messageBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->yesButton);
    tapNode(box->yesButton->node());
    advance(0.6);
  }
};

TEST_F(TableRoundTrip, QuitAtATableReachedFromTheMenuAsksAndLeadsBackTwice) {
  boot();
  waitForMainMenu();
  for (int trip = 1; trip <= 2; ++trip) {
    SCOPED_TRACE("trip " + std::to_string(trip));
    tapNode(node(kPlayOffline));
    ASSERT_EQ(activeSceneName(), scenes::kGameSceneName);
    advance(3.0);  // the deal

    // The first trip pauses with the button, the second with the back key.
    if (trip == 1)
      tapNode(node("HUD/PauseButton"));
    else
      pressBack();
    advance(0.6);
    ASSERT_EQ(hud().currentScreen(), scenes::UIScreens::PauseScreen);

    tapNode(node("HUD/PauseScreen/Box/Quit"));
    ASSERT_TRUE(dialogUp()) << "the quit question";
    EXPECT_EQ(dialogBody(), Game::GetLocTxt(LKeys::QUITCONFIRMATION));
    pressBack();  // no: the table stays
    advance(0.6);
    EXPECT_FALSE(dialogUp());
    EXPECT_EQ(activeSceneName(), scenes::kGameSceneName);

    tapNode(node("HUD/PauseScreen/Box/Quit"));
    ASSERT_TRUE(dialogUp()) << "asked again";
    tapDialogYes();
    advance(1.0);
    ASSERT_EQ(activeSceneName(), scenes::kIntroSceneName);
    waitForMainMenu();
  }
}

}  // namespace
