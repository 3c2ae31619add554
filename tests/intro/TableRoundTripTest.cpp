// From the main menu to the table and back, as a player goes: the table's
// dialogs work whichever way it was reached, and its switches and the
// menu's show both of their states.
#include <filesystem>
#include <string>

#include "IntroFixture.h"
#include "engine/core/Node.h"
#include "engine/render/Surface.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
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
  engine::render::SurfacePtr picture(const std::string& name) {
    const std::filesystem::path file = std::filesystem::path(GINRUMMY_TEST_OUTPUT_DIR) / name;
    std::filesystem::create_directories(file.parent_path());
    EXPECT_TRUE(app->saveScreenshot(file));
    return engine::render::loadPicture(file);
  }
  // The colour drawn in a knob's circle, on its side towards the end of the
  // track (`side` -1 the left, +1 the right), clear of the caption's letters;
  // design space is the picture's 1280 x 720.
  static engine::Color knobColour(SDL_Surface& shot, const engine::Node& knob, float side) {
    const float scale = float(shot.w) / 1280.0f;
    const float radius = knob.getComponent<engine::ui::RectTransform>()->size().x * 0.5f;
    const engine::Vec3 at = knob.position();
    return engine::render::pixelAt(shot, int((at.x + side * 0.5f * radius) * scale), int(at.y * scale));
  }
  static float luminance(engine::Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
  // Pixels inside a label's rectangle clearly brighter than the dark track: its letters.
  static int brightPixels(SDL_Surface& shot, const engine::Node& label) {
    const float scale = float(shot.w) / 1280.0f;
    const engine::Vec2 size = label.getComponent<engine::ui::RectTransform>()->size();
    const engine::Vec3 at = label.position();
    int bright = 0;
    for (int y = int((at.y - size.y * 0.5f) * scale); y < int((at.y + size.y * 0.5f) * scale); ++y)
      for (int x = int((at.x - size.x * 0.5f) * scale); x < int((at.x + size.x * 0.5f) * scale); ++x)
        bright += luminance(engine::render::pixelAt(shot, x, y)) > 0.6f ? 1 : 0;
    return bright;
  }

  // Flips the switch at `path` off and on again by tapping it, and looks at
  // both pictures.
  void checkSwitch(const std::string& path, const std::string& tag) {
    engine::Node& track = node(path);
    auto* toggle = track.getComponent<engine::ui::Toggle>();
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(toggle->isOn());
    engine::Node& offKnob = node(path + "/Off/Knob");
    engine::Node& onKnob = node(path + "/Tick/Knob");
    const auto onShot = picture("switch-" + tag + "-on.png");
    ASSERT_TRUE(onShot);
    EXPECT_EQ(node(path + "/Tick/Caption").getComponent<engine::ui::Text>()->text(), "ON");
    EXPECT_GT(luminance(knobColour(*onShot, onKnob, 1.0f)), 0.8f) << "the knob, at the right";
    const engine::Color coveredOff = knobColour(*onShot, offKnob, -1.0f);
    EXPECT_GT(coveredOff.g, coveredOff.r + 0.2f) << "on: the left end is the on colour, the off knob hidden";
    EXPECT_GT(brightPixels(*onShot, node(path + "/Tick/Caption")), 12) << "the word ON is drawn";

    tapNode(track);
    advance(0.2);
    ASSERT_FALSE(toggle->isOn());
    const auto offShot = picture("switch-" + tag + "-off.png");
    ASSERT_TRUE(offShot);
    EXPECT_EQ(node(path + "/Off/Caption").getComponent<engine::ui::Text>()->text(), "OFF");
    EXPECT_GT(luminance(knobColour(*offShot, offKnob, -1.0f)), 0.8f) << "the knob, at the left";
    EXPECT_LT(luminance(knobColour(*offShot, onKnob, 1.0f)), 0.4f) << "off: nothing bright at the right end";
    EXPECT_GT(brightPixels(*offShot, node(path + "/Off/Caption")), 12) << "the word OFF is drawn";

    tapNode(track);
    advance(0.2);
    EXPECT_TRUE(toggle->isOn());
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

// Off, a switch still shows its knob and says "OFF"; on, the knob sits at the
// other end and it says "ON". Both the menu's settings and the table's pause
// screen, drawn by the software renderer.
TEST_F(TableRoundTrip, SwitchesShowTheirKnobAndCaptionInBothStates) {
  boot();
  waitForMainMenu();
  tapNode(node("IntroCanvas/MainMenuScreen/IconShelf/SettingsButton"));
  advance(1.0);
  ASSERT_TRUE(screenUp(UIScreens::SettingsScreen));
  const std::string settings = "IntroCanvas/SettingsScreen/Box/MusicRow/Switch";
  checkSwitch(settings, "settings");

  ui().HandleBack();
  advance(1.0);
  tapNode(node(kPlayOffline));
  ASSERT_EQ(activeSceneName(), scenes::kGameSceneName);
  advance(3.0);
  tapNode(node("HUD/PauseButton"));
  advance(0.6);
  checkSwitch("HUD/PauseScreen/Box/MusicRow/Switch", "pause");
}

}  // namespace
