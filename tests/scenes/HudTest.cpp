// The HUD's screens, switches, windows and the back key.
#include "TableFixture.h"
#include "engine/core/Node.h"
#include "scenes/HelpWindows.h"
#include "scenes/TableDialogs.h"
#include "services/PlayerPreference.h"

using namespace scenetest;
using scenes::UIScreens;
using scenes::UIWindows;

namespace {

class HudTest : public TableFixture {
 protected:
  // Press and release are both queued before a single step, so the game sees one complete tap of
  // the key.
  void backKey() {
    app->input().key(engine::input::KeyCode::Escape, true);
    app->input().key(engine::input::KeyCode::Escape, false);
    step();
  }
};

TEST_F(HudTest, TheBackKeyWalksBackFromDialogsWindowsAndThePauseScreen) {
  openTable();
  advance(0.5);
  EXPECT_EQ(hud().currentScreen(), UIScreens::GameplayScreen);
  EXPECT_FALSE(hud().pingLabel->activeSelf()) << "no ping offline";
  EXPECT_FALSE(hud().mChatButton->activeSelf()) << "no chat offline";
  backKey();
  EXPECT_EQ(hud().currentScreen(), UIScreens::PauseScreen);
  advance(0.5);
  hud().ShowGameRulesWindow();
  backKey();
  EXPECT_EQ(hud().currentWindow(), UIWindows::None);
  // The dialog opens over the pause screen, so the next press has to close the dialog and leave
  // that screen up; one more press then returns to play.
  hud().QuitGame();
  ASSERT_TRUE(scenes::TableDialogs::instance->isDialogOpen());
  backKey();
  advance(0.6);  // the dialog fades out
  EXPECT_FALSE(scenes::TableDialogs::instance->isDialogOpen()) << "the cancel path";
  EXPECT_EQ(hud().currentScreen(), UIScreens::PauseScreen);
  backKey();
  EXPECT_EQ(hud().currentScreen(), UIScreens::GameplayScreen);
}

TEST_F(HudTest, TheSwitchesFlipTheStoredPreferences) {
  openTable();
  advance(0.5);
  hud().TogglePauseScreen();
  advance(0.5);
  struct Case {
    engine::ui::Toggle* toggle;
    // Reads the stored preference afresh at each call, so the test sees what the tap saved and not
    // merely how the switch looks.
    bool (*stored)();
  };
  for (Case c : {Case{hud().toggleMusicTickMark, game::PlayerPreference::isMusicEnabled},
                 Case{hud().toggleSFXTickMark, game::PlayerPreference::isSFXEnabled}}) {
    ASSERT_TRUE(c.toggle->isOn());
    tapNode(c.toggle->node());
    EXPECT_FALSE(c.stored());
    EXPECT_FALSE(c.toggle->isOn());
    // The second tap restores the preference, so each switch is tried in both directions and ends
    // as it began.
    tapNode(c.toggle->node());
    EXPECT_TRUE(c.stored());
  }
}

TEST_F(HudTest, TheHowToPlayDemonstrationMovesTheClubThreeIntoItsRun) {
  openTable();
  hud().ShowHowToPlayWindow();
  auto* anims = hud().windows[size_t(UIWindows::HowToPlayWindow)]->getComponentInChildren<scenes::HWPAnims>();
  ASSERT_NE(anims, nullptr);
  advance(4.4);  // past the first slide
  // The lifted card has moved from its first place, 5, to place 2 within the run.
  EXPECT_EQ(anims->Club3->siblingIndex(), 2u);
  EXPECT_TRUE(anims->colorSet1->activeSelf());
  // 4.4 + 3.0 = 7.4 s falls between the restart and the next lift, the span in which the first
  // order can be seen.
  advance(3.0);  // the cycle ends at 7 s; the next lifts the card at 9 s
  EXPECT_EQ(anims->cycles(), 1);
  EXPECT_EQ(anims->Club3->siblingIndex(), 5u) << "each cycle starts from the first order";
}

}  // namespace
