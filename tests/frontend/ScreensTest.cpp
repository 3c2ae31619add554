/*
 * Runs the controller's screen and window transitions in simulated time and checks what is up,
 * when callbacks run and which requests are refused. Panels are put in the controller's lists
 * before its first frame, which hides them all. A show request first closes the current panel of
 * its kind, then brings in the new one and calls back at the end. While Game::tweeningUI is set
 * further requests are dropped, so tests let a transition finish before they make the next one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/UiServices.h"
#include "frontend/ui/UIController.h"

namespace {

using game::Game;
using game::UIScreens;
using game::UIWindows;
using namespace game::frontend;

class Screens : public frontendtest::UiFixture {
 protected:
  // Names left out here matter too: other tests use GameOverScreen and PauseScreen as screens the
  // controller does not hold.
  Screens() {
    for (UIScreens name : {UIScreens::SplashScreen, UIScreens::MainMenuScreen, UIScreens::SettingsScreen}) {
      auto& screen = engine::ui::createUiNode(canvas, "Screen").addComponent<UIScreen>(name);
      // Panels rest at {0, 0}, so with entry and exit points this far away a panel that has not
      // arrived is easy to tell.
      screen.panelEntryPos = {0.0f, 720.0f};
      screen.panelExitPos = {-1280.0f, 0.0f};
      controller.screens.push_back(engine::refTo(screen));
    }
    for (UIWindows name : {UIWindows::ProfileWindow, UIWindows::StoreWindow}) {
      auto& window = engine::ui::createUiNode(canvas, "Window").addComponent<UIWindow>(name);
      window.panelEntryPos = {0.0f, -720.0f};
      window.panelExitPos = {0.0f, 720.0f};
      controller.windows.push_back(engine::refTo(window));
    }
    world.advanceFrames(1);  // the controller starts: every panel hidden
  }

  // Meant for names built in the constructor, as the result is dereferenced without a check.
  UIScreen& screen(UIScreens name) { return *controller.GetScreen(name); }
  UIWindow& window(UIWindows name) { return *controller.GetWindow(name); }
  // Asks every panel instead of the controller's own record, so two screens up at once during a
  // change would be counted.
  int screensUp() const {
    int up = 0;
    for (const auto& s : controller.screens) up += s->IsActive() ? 1 : 0;
    return up;
  }

  // Initialised before the constructor body although it is declared last, so the body can already
  // fill its lists.
  UIController& controller = world.createNode("Controller").addComponent<UIController>();
};

TEST_F(Screens, StartHidesEverythingAndAScreenArrivesAfterHalfASecond) {
  EXPECT_EQ(screensUp(), 0);
  EXPECT_FALSE(controller.IsAnyWindowOpen());

  int shown = 0;
  controller.ShowScreen(
      UIScreens::MainMenuScreen, [&] { ++shown; }, false);
  EXPECT_TRUE(Game::tweeningUI);
  // The active screen is set as soon as the request is accepted, while the callback waits for the
  // end of the transition.
  EXPECT_EQ(UIScreen::activeScreen.get(), &screen(UIScreens::MainMenuScreen));
  world.advance(0.25);
  EXPECT_GT(screen(UIScreens::MainMenuScreen).canvasGroup().alpha(), 0.5f) << "eases out: most of the fade is early";
  EXPECT_LT(screen(UIScreens::MainMenuScreen).canvasGroup().alpha(), 1.0f);
  EXPECT_EQ(shown, 0);
  world.advance(0.25);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(Game::tweeningUI);
  EXPECT_EQ(Game::uiScreen, UIScreens::MainMenuScreen);
  EXPECT_EQ(screen(UIScreens::MainMenuScreen).myRect().anchoredPosition(), (engine::Vec2{0.0f, 0.0f}));
}

TEST_F(Screens, RequestsDuringATransitionAreDropped) {
  int shown = 0, dropped = 0;
  controller.ShowScreen(
      UIScreens::MainMenuScreen, [&] { ++shown; }, false);
  // Only 0.1 s of the 0.5 s entry has passed, so the three requests below fall inside the
  // transition.
  world.advance(0.1);
  controller.ShowScreen(
      UIScreens::SettingsScreen, [&] { ++dropped; }, false);
  controller.ShowWindow(
      UIWindows::ProfileWindow, [&] { ++dropped; }, false);
  // Even hiding the screen that is just arriving is refused, and its callback is lost as well.
  controller.HideScreen(UIScreens::MainMenuScreen, false, [&] { ++dropped; });
  // Long enough for a queued request to have run, so the zero count means dropped, not delayed.
  world.advance(1.0);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(dropped, 0);
  EXPECT_TRUE(screen(UIScreens::MainMenuScreen).IsActive());
  EXPECT_FALSE(screen(UIScreens::SettingsScreen).IsActive());
  EXPECT_FALSE(controller.IsAnyWindowOpen());
}

TEST_F(Screens, OneScreenAtATimeAndTheSameScreenIsClosedAndShownAgain) {
  controller.ShowScreen(UIScreens::MainMenuScreen, nullptr, false);
  world.advance(0.5);

  int shown = 0;
  controller.ShowScreen(
      UIScreens::SettingsScreen, [&] { ++shown; }, false);
  // 0.25 s out, then 0.5 s in.
  for (int frame = 0; frame < 40; ++frame) {
    EXPECT_LE(screensUp(), 1) << "frame " << frame;
    world.advanceFrames(1);
  }
  EXPECT_EQ(shown, 0);
  world.advance(0.1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Game::uiScreen, UIScreens::SettingsScreen);
  EXPECT_EQ(Game::prevUIScreen, UIScreens::MainMenuScreen);

  controller.ShowScreen(
      UIScreens::SettingsScreen, [&] { ++shown; }, false);
  // Showing the current screen again is a full change, 0.25 s out and 0.5 s in, and it also
  // becomes its own previous screen.
  world.advance(0.75);
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(screen(UIScreens::SettingsScreen).IsActive());
  EXPECT_EQ(Game::uiScreen, UIScreens::SettingsScreen);
  EXPECT_EQ(Game::prevUIScreen, UIScreens::SettingsScreen);
}

TEST_F(Screens, ScreensWithoutAnimationOrForcedCloseActAtOnce) {
  // Without an entry animation the whole show, callback included, is done before ShowScreen
  // returns.
  screen(UIScreens::SplashScreen).hasEntryAnimation = false;
  std::vector<UIScreens> states;
  Game::onUIStateChangedEvent.subscribe([&](UIScreens s) { states.push_back(s); });
  int shown = 0;
  controller.ShowScreen(
      UIScreens::SplashScreen, [&] { ++shown; }, false);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(Game::tweeningUI);
  EXPECT_FLOAT_EQ(screen(UIScreens::SplashScreen).canvasGroup().alpha(), 1.0f);

  // A forced close hides the splash at once; the menu then slides in.
  controller.ShowScreen(
      UIScreens::MainMenuScreen, [&] { ++shown; }, true);
  EXPECT_FALSE(screen(UIScreens::SplashScreen).IsActive());
  world.advance(0.5);
  EXPECT_EQ(shown, 2);
  // One state for each screen shown; the forced close of the splash adds none.
  EXPECT_EQ(states, (std::vector<UIScreens>{UIScreens::SplashScreen, UIScreens::MainMenuScreen}));

  // A screen the controller does not hold: nothing shows, after the close.
  controller.ShowScreen(
      UIScreens::GameOverScreen, [&] { ++shown; }, true);
  // The menu was closed before the lookup failed, so no screen is left up and the show callback is
  // not run.
  EXPECT_EQ(screensUp(), 0);
  EXPECT_EQ(shown, 2);
  int hidden = 0;
  controller.HideScreen(UIScreens::PauseScreen, false, [&] { ++hidden; });
  EXPECT_EQ(hidden, 1) << "no such screen: the callback runs at once";
}

TEST_F(Screens, ASecondWindowWaitsForTheFirstToClose) {
  controller.ShowWindow(UIWindows::ProfileWindow, nullptr, false);
  world.advance(0.5);
  EXPECT_EQ(UIWindow::activeWindow.get(), &window(UIWindows::ProfileWindow));

  int shown = 0;
  controller.ShowWindow(
      UIWindows::StoreWindow, [&] { ++shown; }, false);
  // Covers the closing of the first window and the start of the second: there must be no frame in
  // which neither is open.
  for (int frame = 0; frame < 59; ++frame) {
    EXPECT_TRUE(controller.IsAnyWindowOpen()) << "frame " << frame;
    world.advanceFrames(1);
  }
  world.advance(0.5);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(window(UIWindows::ProfileWindow).IsActive());
  EXPECT_TRUE(window(UIWindows::StoreWindow).IsActive());

  int closed = 0;
  controller.HideWindow(UIWindows::StoreWindow, [&] { ++closed; });
  // The fade is over before the hide is: at 0.45 s the window is invisible but its callback is
  // still to come, and 0.05 s later it has run.
  world.advance(0.45);
  EXPECT_EQ(closed, 0);
  EXPECT_FLOAT_EQ(window(UIWindows::StoreWindow).canvasGroup().alpha(), 0.0f) << "the fade ends at 0.4 s";
  world.advance(0.05);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(controller.IsAnyWindowOpen());
}

TEST_F(Screens, APanelDestroyedMidTransitionDoesNotFreezeTheInterface) {
  controller.ShowScreen(UIScreens::MainMenuScreen, nullptr, false);
  world.advance(0.1);
  // The transition can no longer reach its own end. If tweeningUI stayed set, every later request
  // would be dropped.
  screen(UIScreens::MainMenuScreen).node().destroy();
  world.advanceFrames(1);
  EXPECT_FALSE(Game::tweeningUI);
  // The reference empties itself when its screen is destroyed, so it can be tested instead of
  // dangling.
  EXPECT_FALSE(UIScreen::activeScreen);
}

TEST_F(Screens, BackKeyReachesHandleBackOncePerRelease) {
  // Replaces only the reaction to the back key and counts its calls, so the key handling under
  // test is the controller's own.
  struct Counting : UIController {
    int backs = 0;
    void HandleBack() override { ++backs; }
  };
  auto& counting = world.createNode("Counting").addComponent<Counting>();
  world.advanceFrames(1);
  pressBack();
  // Extra frames after the release, so a key that kept reporting would raise the count above one.
  world.advanceFrames(3);
  EXPECT_EQ(counting.backs, 1);
}

TEST_F(Screens, ConnectionAndLoginChecksTellThePlayer) {
  struct Case {
    const char* what;
    bool connected;
    bool loggedIn;
    bool internetOk;
    bool loginOk;
  };
  for (const Case& c :
       {Case{"online, logged in", true, true, true, true}, Case{"offline, logged out", false, false, false, false}}) {
    SCOPED_TRACE(c.what);
    // Lives for one pass of the loop, so the pointer to it is cleared at the end of each pass.
    engine::FakeReachability reachability(c.connected);
    Game::setReachability(&reachability);
    game::ServiceHooks::get().backendLoggedInThisRun = [&] { return c.loggedIn; };
    int told = 0;
    // The first argument asks for no dialog, so only the return value carries the result and the
    // callback stays unused even when the check fails.
    EXPECT_EQ(controller.CheckIfConnectedToInternet(false, [&] { ++told; }), c.internetOk);
    EXPECT_EQ(controller.CheckIfLoggedInToCurrentSession(false, [&] { ++told; }), c.loginOk);
    EXPECT_EQ(told, 0) << "without showDialog nobody is told";
    Game::setReachability(nullptr);
  }
}

}  // namespace
