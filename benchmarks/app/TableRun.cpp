/*
 * Sets up a game that benchmarks can drive without a visible window, and reads the process's own
 * costs from Linux. A run builds the application first, then the session on top of it, then
 * registers the scenes that openMenu and openTable load. Those two need a run whose ok() is true.
 */
#include "TableRun.h"

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <system_error>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "scenes/Scenes.h"

namespace bench {

namespace {

std::filesystem::path freshFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ginrummy-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

}  // namespace

TableRun::TableRun() : mFolder(freshFolder()) {
  engine::app::AppOptions options;
  options.display = engine::app::DisplayMode::Offscreen;
  options.windowSize = {1280, 720};
  options.cacheFolder = mFolder / "cache";
  mApp = std::make_unique<engine::app::Application>(options);
  // Without a working application there is no session and no scene.
  if (!mApp->ok()) return;
  ginapp::GameOptions game;
  game.seed = 7;  // the same deals, so the same table, on every run
  mSession = std::make_unique<ginapp::GameSession>(*mApp, game, ginapp::findAssetFolder({}), mFolder / "data");
  scenes::registerScenes(mApp->world().scenes());
}

TableRun::~TableRun() {
  // The session was built on the application, so it goes first. Both are gone before their folder
  // is removed.
  mSession.reset();
  mApp.reset();
  // With an error code, remove_all reports a failure without throwing out of the destructor.
  std::error_code error;
  if (!mFolder.empty()) std::filesystem::remove_all(mFolder, error);
}

void TableRun::openMenu() {
  scenes::loadIntroScene(mApp->world());
  // The splash and the menu's entrance, until nothing moves.
  mApp->advance(6.0);
}

void TableRun::openTable() {
  scenes::loadGameTable(mApp->world());
  // The deal, until the table waits for the player's first move.
  mApp->advance(6.0);
}

double processSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  // The second field counts resident pages: 25,600 pages of 4,096 bytes give 100 MB. An unreadable
  // file gives 0.
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int runOffscreen(int argc, char** argv) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
