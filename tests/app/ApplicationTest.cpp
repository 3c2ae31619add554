/*
 * Drives the whole application without a visible window and checks what can be seen from outside:
 * frames drawn, pause callbacks, the screenshot file, the exit code, mapped points and parsed
 * arguments. Most tests build options around a temporary folder, start an application and then
 * either advance time by hand or let run() finish by itself. The folder is declared before the
 * application, so it is destroyed after it and the cache path stays valid throughout.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace engine;
using testsupport::TempFolder;

class PauseLog final : public Component {
 public:
  // Must be set before the first pause event, since the callback writes through it unchecked.
  std::vector<bool>* log = nullptr;

 protected:
  void onApplicationPause(bool paused) override { log->push_back(paused); }
};

app::AppOptions offscreen(const TempFolder& folder) {
  app::AppOptions options;
  options.display = app::DisplayMode::Offscreen;
  options.cacheFolder = folder.path() / "cache";
  return options;
}

// The braces zero the rest of the event, so only the type and the window event kind carry
// information.
SDL_Event windowEvent(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

TEST(EngineApplication, DrawsOnlyWhenSomethingChanges) {
  TempFolder folder;
  app::Application application(offscreen(folder));
  ASSERT_TRUE(application.ok()) << application.error();
  Node& label = application.world().createNode("Label");
  ui::RectTransform& rect = label.addComponent<ui::RectTransform>();
  rect.setSizeDelta({300, 40});
  rect.setAnchoredPosition({0, 0});
  ui::Text& text = label.addComponent<ui::Text>();
  text.setText("Waiting for the other player");

  application.advance(0.1);
  // Later checks count from this baseline, because the number of frames needed to settle at the
  // start is not fixed.
  const auto drawn = application.framesDrawn();
  EXPECT_GE(drawn, 1u);
  application.advance(1.0);
  EXPECT_EQ(application.framesDrawn(), drawn) << "a still table draws nothing";

  text.setText("Your turn");
  application.advance(1.0 / 60.0);
  // Exactly one more frame: a change must cause a draw, but must not keep drawing after it.
  EXPECT_EQ(application.framesDrawn(), drawn + 1);
  label.setLocalRotation(3.0f);
  application.advance(1.0 / 60.0);
  EXPECT_EQ(application.framesDrawn(), drawn + 2);

  application.world().tweens().value(&label, 0, 1, 0.5f, [&](float v) { label.setLocalScale({1 + v, 1 + v, 1}); });
  application.advance(0.5);
  // Half a second at 60 frames per second is 30 frames; 29 leaves room for one lost to rounding at
  // either end. The 2 covers the text and rotation frames above.
  EXPECT_GE(application.framesDrawn(), drawn + 2 + 29) << "an animation draws every frame";
}

TEST(EngineApplication, HidingPausesAndLosingFocusDoesNot) {
  TempFolder folder;
  app::Application application(offscreen(folder));
  ASSERT_TRUE(application.ok());
  std::vector<bool> log;
  application.world().createNode("Listener").addComponent<PauseLog>().log = &log;
  application.advance(1.0 / 60.0);
  for (Uint8 event :
       {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_FOCUS_GAINED,
        SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}) {
    application.handleEvent(windowEvent(event));
  }
  // Eight events give four entries. Focus changes add none, minimising and hiding together give
  // one true, restoring and showing together one false, and the last hide and show give the second
  // pair.
  EXPECT_EQ(log, (std::vector<bool>{true, false, true, false}));
}

TEST(EngineApplication, WritesTheScreenshotAfterTheGameTimeAndQuits) {
  TempFolder folder;
  app::AppOptions options = offscreen(folder);
  options.screenshotFile = folder.path() / "shot.png";
  options.screenshotAfter = 0.5;
  options.background = {0.0f, 0.0f, 1.0f, 1.0f};
  app::Application application(options);
  ASSERT_TRUE(application.ok());
  double timeAtShot = -1;
  application.world().createNode("Clock");
  EXPECT_EQ(application.run(), 0);
  timeAtShot = application.world().time().time();
  // Time moves in frames, so the shot may land up to one frame away from the requested half
  // second.
  EXPECT_NEAR(timeAtShot, 0.5, 1.0 / 60.0);
  const render::SurfacePtr shot = render::loadPicture(*options.screenshotFile);
  ASSERT_TRUE(shot);
  // With no node drawing anything, the centre pixel shows the blue background. This tells a
  // rendered picture from an empty or black one.
  EXPECT_GT(render::pixelAt(*shot, 640, 360).b, 0.95f);
}

TEST(EngineApplication, HeadlessRunsWithoutWindowOrSound) {
  TempFolder folder;
  app::AppOptions options;
  options.display = app::DisplayMode::Headless;
  options.clock = ClockMode::Manual;
  options.cacheFolder = folder.path() / "cache";
  options.screenshotFile = folder.path() / "never.png";
  app::Application application(options);
  ASSERT_TRUE(application.ok());
  // The null sound device and a clipboard that still holds text show that both services exist
  // without a window.
  EXPECT_EQ(application.audio().name(), "null");
  application.clipboard().setText("copied");
  EXPECT_EQ(application.clipboard().text(), "copied");
  // The null renderer keeps no pixels: the run says it failed, and no file appears.
  EXPECT_EQ(application.run(), 1);
  EXPECT_FALSE(std::filesystem::exists(*options.screenshotFile));
}

TEST(EngineApplication, MapsWindowPointsThroughTheLetterbox) {
  TempFolder folder;
  app::AppOptions options = offscreen(folder);
  // A square window around a 1280x720 design scales by 1000 / 1280 = 0.78125. The picture is then
  // 562.5 pixels high, with bars of about 219 above and below.
  options.windowSize = {1000, 1000};
  app::Application application(options);
  ASSERT_TRUE(application.ok());
  const Vec2 centre = application.windowToDesign({500, 500});
  EXPECT_NEAR(centre.x, 640.0f, 0.01f);
  EXPECT_NEAR(centre.y, 360.0f, 1.0f);
  // The top bar must count as a whole 219 pixels. With the exact 218.75, y would come out as 0.25
  // / 0.78125 = 0.32 and miss the tolerance.
  const Vec2 corner = application.windowToDesign({0, 219});
  EXPECT_NEAR(corner.x, 0.0f, 0.01f);
  EXPECT_NEAR(corner.y, 0.0f, 0.01f);
}

TEST(EngineApplication, ReadsItsCommandLine) {
  struct Case {
    std::vector<const char*> argv;
    bool ok;
    app::DisplayMode display;
    double after;
    std::vector<std::string> rest;
  };
  // The failing rows cover a missing value, a word for a number, a negative time and an oversized
  // window. Their last three fields are fillers, as the loop skips them once the error is
  // confirmed.
  const std::vector<Case> cases{
      {{"ginrummy"}, true, app::DisplayMode::Window, 0.0, {}},
      {{"ginrummy", "--headless", "--autoplay"}, true, app::DisplayMode::Headless, 0.0, {"--autoplay"}},
      {{"ginrummy", "--offscreen", "--screenshot", "a.png", "--after", "2.5"},
       true,
       app::DisplayMode::Offscreen,
       2.5,
       {}},
      {{"ginrummy", "--screenshot"}, false, app::DisplayMode::Window, 0.0, {}},
      {{"ginrummy", "--after", "soon"}, false, app::DisplayMode::Window, 0.0, {}},
      {{"ginrummy", "--after", "-1"}, false, app::DisplayMode::Window, 0.0, {}},
      {{"ginrummy", "--window", "12x9000000"}, false, app::DisplayMode::Window, 0.0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.argv.begin(), c.argv.end())));
    const auto parsed = app::parseArguments(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(parsed.error.empty(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(parsed.options.display, c.display);
    EXPECT_DOUBLE_EQ(parsed.options.screenshotAfter, c.after);
    // Arguments the engine does not know are handed on instead of refused, as --autoplay shows.
    EXPECT_EQ(parsed.rest, c.rest);
  }
  const char* window[] = {"ginrummy", "--window", "1920x1080", "--offscreen"};
  const auto parsed = app::parseArguments(4, window);
  EXPECT_EQ(parsed.options.windowSize, (render::PixelSize{1920, 1080}));
  // No argument names a clock, so the manual one has to follow from the other options.
  EXPECT_EQ(parsed.options.clock, ClockMode::Manual);
}

}  // namespace
