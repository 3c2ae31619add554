// The real table, offscreen on the manual clock, waiting for the player's
// first move: only its glows move, so it is drawn a few times a second and
// over the glows alone, with the pixels of a whole frame; minimised, never.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "app/GameProgram.h"
#include "engine/app/Application.h"
#include "scenes/Scenes.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::TempFolder;

SDL_Event windowEvent(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

// One run of the table: the deal, until it waits for the player, then ten
// seconds of waiting.
struct TableRun {
  explicit TableRun(const std::filesystem::path& folder, bool regionFrames = true) {
    engine::app::AppOptions options;
    options.display = engine::app::DisplayMode::Offscreen;
    options.cacheFolder = folder / "cache";
    app = std::make_unique<engine::app::Application>(options);
    if (!app->ok()) return;
    app->setRegionFrames(regionFrames);
    ginapp::GameOptions game;
    game.seed = 7;
    session = std::make_unique<ginapp::GameSession>(*app, game, ginapp::findAssetFolder({}), folder / "data");
    scenes::registerScenes(app->world().scenes());
    scenes::loadGameTable(app->world());
    app->advance(6.0);
  }
  ~TableRun() {
    session.reset();
    app.reset();
  }

  std::unique_ptr<engine::app::Application> app;
  std::unique_ptr<ginapp::GameSession> session;
};

TEST(IdleTable, DrawsItsGlowsAFewTimesASecondAndNothingElse) {
  TempFolder folder;
  TableRun run(folder.path());
  ASSERT_TRUE(run.app->ok()) << run.app->error();
  const auto frames = run.app->framesDrawn();
  const auto regions = run.app->renderer().regionFramesDrawn();
  run.app->advance(10.0);
  const auto drawn = run.app->framesDrawn() - frames;
  EXPECT_GE(drawn, 50u) << "the glows breathe";
  EXPECT_LE(drawn, 200u) << "at a modest rate, not 60 frames a second";
  EXPECT_EQ(run.app->renderer().regionFramesDrawn() - regions, drawn) << "each over the glows' region only";
}

TEST(IdleTable, ShowsWhatATableDrawnInWholeFramesShows) {
  TempFolder folder;
  engine::render::SurfacePtr shown;
  engine::render::SurfacePtr expected;
  for (bool regionFrames : {true, false}) {
    TableRun run(folder.path() / (regionFrames ? "regions" : "whole"), regionFrames);
    ASSERT_TRUE(run.app->ok()) << run.app->error();
    run.app->advance(10.0);
    (regionFrames ? shown : expected) = run.app->renderer().readPixels();
  }
  ASSERT_TRUE(shown && expected);
  ASSERT_EQ(shown->h, expected->h);
  ASSERT_EQ(shown->pitch, expected->pitch);
  EXPECT_EQ(std::memcmp(shown->pixels, expected->pixels, static_cast<std::size_t>(shown->pitch) * shown->h), 0);
}

TEST(IdleTable, MinimisedDrawsNothing) {
  TempFolder folder;
  TableRun run(folder.path());
  ASSERT_TRUE(run.app->ok()) << run.app->error();
  run.app->handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
  const auto frames = run.app->framesDrawn();
  run.app->advance(10.0);
  EXPECT_EQ(run.app->framesDrawn(), frames);
}

}  // namespace
