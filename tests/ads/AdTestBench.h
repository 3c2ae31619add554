#pragma once
// A real ginrummy-server with the ad service on loopback (SQLite in a fresh
// data folder), a catalogue of short creatives on both networks made with
// the operator's admin command (pictures: the generated house pictures),
// and the game's window on SDL's offscreen driver with its manual clock.
// Frames are paced on the wall clock so that the service, which times
// videos by the wall clock, sees them watched.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "server/app/AdminProgram.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/TempFolder.h"

namespace adstest {

using namespace std::chrono_literals;

inline constexpr int kVideoMs = 1000;

// The server part alone: ginrummy-server with the ad service on loopback and
// the operator's catalogue.
class AdTestServer {
 public:
  AdTestServer() {
    // The house pictures without the house catalogue: only the bench's own
    // creatives are served.
    std::filesystem::create_directory_symlink(std::filesystem::path(GINRUMMY_BUILD_ASSET_DIR) / "ads" / "house",
                                              media.path() / "house");
    ::setenv("GINRUMMY_ADS_MEDIA", media.path().c_str(), 1);
    auto options = servertest::testOptions();
    options.dataDir = data.path();
    server = std::make_unique<servertest::TestServer>(options);
  }

  std::string address() const { return "http://127.0.0.1:" + std::to_string(server->port()); }

  int admin(std::vector<std::string> words) {
    words.insert(words.begin(), {"--data-dir", data.path().string(), "ads"});
    std::ostringstream out, err;
    const int code = server::app::runAdminCommand(words, out, err);
    EXPECT_EQ(code, 0) << out.str() << err.str();
    return code;
  }

  static std::vector<std::string> frames(const std::string& video) {
    std::vector<std::string> words;
    for (int i = 0; i < 10; ++i) {
      words.push_back("--picture");
      words.push_back("/ads/media/house/" + video + "-" + std::to_string(i) + ".png");
    }
    return words;
  }

  // Units "pub/banner", "pub/full", "pub/exit", "pub/reward" on the first
  // network and "game7/video", "game7/rewardedVideo" on the second, each
  // with one creative; a network left out serves nothing.
  void addCatalogue(bool first = true, bool second = true) {
    if (first) {
      admin({"add-unit", "pub/banner", "--network", "first", "--kind", "banner"});
      admin({"add-unit", "pub/full", "--network", "first", "--kind", "interstitial"});
      admin({"add-unit", "pub/exit", "--network", "first", "--kind", "interstitial"});
      admin({"add-unit", "pub/reward", "--network", "first", "--kind", "rewarded"});
      admin({"add-creative", "--network", "first", "--kind", "banner", "--picture", "/ads/media/house/banner-wheel.png",
             "--click", "https://ginrummy.example.org/wheel"});
      admin({"add-creative", "--network", "first", "--kind", "interstitial", "--picture",
             "/ads/media/house/interstitial-wheel.png", "--click", "https://ginrummy.example.org/wheel"});
      auto words = frames("video-coins");
      words.insert(words.begin(), {"add-creative", "--network", "first", "--kind", "rewarded", "--duration-ms",
                                   std::to_string(kVideoMs), "--click", "https://ginrummy.example.org/coins"});
      admin(words);
    }
    if (second) {
      admin({"add-unit", "game7/video", "--network", "second", "--kind", "interstitial"});
      admin({"add-unit", "game7/rewardedVideo", "--network", "second", "--kind", "rewarded"});
      admin({"add-creative", "--network", "second", "--kind", "interstitial", "--picture",
             "/ads/media/house/interstitial-online.png", "--click", "https://ginrummy.example.org/online"});
      auto words = frames("video-cards");
      words.insert(words.begin(), {"add-creative", "--network", "second", "--kind", "rewarded", "--duration-ms",
                                   std::to_string(kVideoMs)});
      admin(words);
    }
  }

  testsupport::TempFolder data{"ginrummy-ads-bench"};
  testsupport::TempFolder media{"ginrummy-ads-media"};
  std::unique_ptr<servertest::TestServer> server;
};

// Frames of 1/60 s of `app`, each after a real pause, until `done` or the timeout.
inline bool runPacedUntil(engine::app::Application& app, const std::function<bool()>& done,
                          std::chrono::milliseconds timeout = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    app.advance(1.0 / 60.0);
    if (done()) return true;
    std::this_thread::sleep_for(12ms);
  }
  return done();
}

// The server and the game's window on SDL's offscreen driver.
class AdTestBench : public AdTestServer {
 public:
  AdTestBench() {
    engine::app::AppOptions appOptions;
    appOptions.display = engine::app::DisplayMode::Offscreen;
    appOptions.clock = engine::ClockMode::Manual;
    appOptions.cacheFolder = data.path() / "cache";
    app = std::make_unique<engine::app::Application>(appOptions);
  }

  // Frames of 1/60 s, each after a real pause, until `done` or the timeout.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
    return runPacedUntil(*app, done, timeout);
  }
  void runFor(double gameSeconds) {
    const int frames = static_cast<int>(gameSeconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
      app->advance(1.0 / 60.0);
      std::this_thread::sleep_for(12ms);
    }
  }

  // Where the screenshots for the record go: the build's screenshots folder.
  std::filesystem::path shotFile(const std::string& name) const {
#ifdef GINRUMMY_TEST_OUTPUT_DIR
    const std::filesystem::path folder = GINRUMMY_TEST_OUTPUT_DIR;
#else
    const std::filesystem::path folder = data.path();
#endif
    std::filesystem::create_directories(folder);
    return folder / name;
  }

  std::unique_ptr<engine::app::Application> app;
};

}  // namespace adstest
