// An hour of game time at the real table in an offscreen window of 1280x720
// on the manual clock: the computer plays the local seat against the offline
// computer, game after game (the result panel's new game reloads the table),
// and every frame is drawn whole. Prints the resident memory every five
// minutes of game time and the games and rounds played; exits 1 when any
// figure after the first ten minutes is more than 10% over the one at ten
// minutes (what settles in the first games is not counted).
//
//   build/release/benchmarks/app/ginrummy-bench-hour-game [--seconds S]

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <SDL.h>

#include "TableRun.h"
#include "app/GameProgram.h"
#include "engine/app/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "match/GameManager.h"
#include "match/GameScene.h"
#include "scenes/GameSceneUIController.h"
#include "scenes/Scenes.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kSampleSeconds = 300.0;
constexpr double kSettleSeconds = 600.0;
constexpr double kAllowedGrowth = 0.10;
// Enough for every stake of an hour; topped up again should it run low.
constexpr int kCoins = 100000000;

std::filesystem::path freshFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ginrummy-bench-hour-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

match::GameScene* findTable(engine::World& world) {
  engine::Scene* scene = world.scenes().findScene(scenes::kGameSceneName);
  engine::Node* table = scene ? scene->find("Table") : nullptr;
  return table ? table->getComponent<match::GameScene>() : nullptr;
}

struct Sample {
  double gameSeconds;
  double residentMB;
  int games;
  int rounds;
};

class HourRun {
 public:
  explicit HourRun(const std::filesystem::path& folder) {
    engine::app::AppOptions options;
    options.display = engine::app::DisplayMode::Offscreen;
    options.clock = engine::ClockMode::Manual;
    options.windowSize = {1280, 720};
    options.cacheFolder = folder / "cache";
    mApp = std::make_unique<engine::app::Application>(options);
    if (!mApp->ok()) return;
    mApp->setRegionFrames(false);
    ginapp::GameOptions game;
    game.autoplay = true;  // the computer's rules play the local seat
    game.seed = 7;
    game.coins = kCoins;
    mSession = std::make_unique<ginapp::GameSession>(*mApp, game, ginapp::findAssetFolder({}), folder / "data");
    scenes::registerScenes(mApp->world().scenes());
  }
  ~HourRun() {
    mSession.reset();
    mApp.reset();
  }
  HourRun(const HourRun&) = delete;
  HourRun& operator=(const HourRun&) = delete;

  bool ok() const { return mApp && mApp->ok(); }
  const std::string& error() const { return mApp->error(); }

  // False when the table is gone or stuck.
  bool run(double seconds, std::vector<Sample>& samples) {
    engine::World& world = mApp->world();
    scenes::loadGameTable(world);
    const auto totalFrames = static_cast<std::uint64_t>(seconds / kFrameSeconds + 0.5);
    const auto sampleFrames = static_cast<std::uint64_t>(kSampleSeconds / kFrameSeconds + 0.5);
    std::uint64_t frame = 0;
    // Frames since the table last changed hands or a round ended.
    std::uint64_t quiet = 0;
    bool watching = false;
    engine::Ref<match::GameScene> current;
    int finishedSeat = -2;
    std::uint64_t finishedAt = 0;
    while (frame < totalFrames) {
      if (!watching) {
        match::GameScene* table = findTable(world);
        if (table) {
          current = engine::refTo(*table);
          finishedSeat = -2;
          watching = true;
          quiet = 0;
          table->roundFinished.subscribe([this, &quiet](const match::RoundOutcome&) {
            ++mRounds;
            quiet = 0;
          });
          table->gameFinished.subscribe([&finishedSeat](int seat) { finishedSeat = seat; });
        }
      }
      if (finishedSeat != -2 && finishedAt == 0) {
        ++mGames;
        finishedAt = frame;
        if (game::PlayerProfile::totalCoins() < kCoins / 2) game::PlayerPreference::setCoins(kCoins);
        // The result panel's new-game button: the table reloads a second later.
        auto* hud = match::GameManager::instance ? dynamic_cast<scenes::GameSceneUIController*>(
                                                       match::GameManager::instance->gameSceneUIController.get())
                                                 : nullptr;
        if (hud)
          hud->RetryGame();
        else
          scenes::loadGameTable(world);
      }
      if (finishedAt != 0) {
        // Still the old table ten seconds on: load the next one as the menu would.
        if (current.get() && frame - finishedAt == 600) scenes::loadGameTable(world);
        if (!current.get()) {  // the old table is gone; the next one is watched once it stands
          finishedAt = 0;
          finishedSeat = -2;
          watching = false;
        }
      }
      mApp->requestRedraw();
      mApp->advance(kFrameSeconds);
      ++frame;
      ++quiet;
      // A round lasts a few minutes at most; half an hour without one is stuck.
      if (quiet > 108000) {
        std::fprintf(stderr, "no round ended in 30 minutes of game time\n");
        return false;
      }
      if (frame % sampleFrames == 0) {
        samples.push_back({double(frame) * kFrameSeconds, bench::residentMegabytes(), mGames, mRounds});
        const Sample& s = samples.back();
        std::printf("%6.0f s  resident %7.1f MB  games %3d  rounds %4d  processor %6.1f s\n", s.gameSeconds,
                    s.residentMB, s.games, s.rounds, bench::processSeconds());
        std::fflush(stdout);
      }
    }
    return true;
  }

  int games() const { return mGames; }
  int rounds() const { return mRounds; }
  std::uint64_t framesDrawn() const { return mApp->framesDrawn(); }

 private:
  std::unique_ptr<engine::app::Application> mApp;
  std::unique_ptr<ginapp::GameSession> mSession;
  int mGames = 0;
  int mRounds = 0;
};

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3600.0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--seconds S]\n", argv[0]);
      return 2;
    }
  }
  if (seconds <= 0) {
    std::fprintf(stderr, "--seconds wants a positive number\n");
    return 2;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  const std::filesystem::path folder = freshFolder();
  if (folder.empty()) {
    std::fprintf(stderr, "cannot make a temporary folder\n");
    return 1;
  }
  int code = 0;
  {
    std::vector<Sample> samples;
    HourRun run(folder);
    if (!run.ok()) {
      std::fprintf(stderr, "no offscreen window: %s\n", run.error().c_str());
      code = 1;
    } else {
      const bool played = run.run(seconds, samples);
      std::printf("%.0f s of game time: %d games, %d rounds, %llu frames drawn, processor %.1f s\n", seconds,
                  run.games(), run.rounds(), static_cast<unsigned long long>(run.framesDrawn()),
                  bench::processSeconds());
      const Sample* settled = nullptr;
      double worst = 0;
      for (const Sample& s : samples) {
        if (s.gameSeconds + 1e-6 < kSettleSeconds) continue;
        if (!settled) settled = &s;
        if (s.residentMB > worst) worst = s.residentMB;
      }
      if (settled) {
        const double growth = (worst - settled->residentMB) / settled->residentMB;
        std::printf("resident at %.0f s %.1f MB, highest after %.1f MB (%+.1f%%, allowed %+.0f%%)\n",
                    settled->gameSeconds, settled->residentMB, worst, growth * 100.0, kAllowedGrowth * 100.0);
        if (growth > kAllowedGrowth) code = 1;
      }
      if (!played || run.games() == 0) code = 1;
    }
  }
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  return code;
}
