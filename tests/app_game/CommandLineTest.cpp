// The ginrummy command line and the autoplay report it prints.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/GameProgram.h"
#include "engine/app/Application.h"
#include "scenes/Scenes.h"
#include "services/GameConsts.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"
#include "tests/support/TempFolder.h"

namespace {

using ginapp::parseGameOptions;
using testsupport::TempFolder;

// The parser is run over a table of argument lists, and each row says whether it should be
// accepted or which words its error must contain. The options themselves are checked for one row
// only, at the end.
TEST(GameCommandLine, ReadsEachOptionAndRefusesWhatItCannotRead) {
  struct Case {
    std::vector<std::string> args;
    // Handed to the parser as its second argument. The same arguments can pass or fail on it: a
    // bare --autoplay with false here is refused with a message naming --headless.
    bool headless;
    std::string error;  // a part of the message; empty when accepted
  };
  // The order matters for the second row, which is read again as cases[1] after the loop; a row
  // put before it would shift that index. Several rows come in pairs that differ in one thing,
  // such as "0567" and "56a7" for the room to join, so that a failure points at a single rule.
  const Case cases[] = {
      {{"--scene", "GameScene"}, false, ""},
      {{"--autoplay", "--games", "3", "--seed", "9", "--coins", "250", "--data-dir", "/tmp/x"}, true, ""},
      {{"--autoplay"}, false, "--headless"},
      {{"--games", "0"}, true, "--games"},
      {{"--games", "2x"}, true, "--games"},
      {{"--games"}, true, "--games"},
      {{"--coins", "-5"}, true, "--coins"},
      {{"--seed", "abc"}, true, "--seed"},
      {{"--scene", "IntroScene"}, false, "--scene"},
      {{"--data-dir", ""}, false, "--data-dir"},
      {{"--bogus"}, false, "unknown option --bogus"},
      {{"--server", "ws://127.0.0.1:47800"}, false, ""},
      {{"--server", "http://127.0.0.1:47800"}, false, "--server"},
      {{"--server", "wss://game.example:443"}, false, ""},
      {{"--server", "ws://game.example:47800"}, false, "--insecure"},
      {{"--server", "ws://game.example:47800", "--insecure"}, false, ""},
      {{"--server", "ws://127.0.0.1:47801,ws://127.0.0.1:47802"}, false, ""},
      {{"--server", "wss://a.example:443,ws://127.0.0.1:47802"}, false, "--server"},  // never secure to plain
      {{"--server", "ws://127.0.0.1:47801,ws://game.example:47802"}, false, "--insecure"},
      {{"--ca", __FILE__}, false, ""},  // any file that exists; it is read when a connection needs it
      {{"--ca", "/nonexistent/authorities.pem"}, false, "--ca"},
      {{"--ca"}, false, "--ca"},
      {{"--autoplay", "--online", "--private", "create", "--games", "1"}, true, ""},
      {{"--autoplay", "--online", "--private", "join", "0567"}, true, ""},
      {{"--autoplay", "--online", "--private", "join", "56a7"}, true, "four-digit"},
      {{"--autoplay", "--online", "--private", "join"}, true, "four-digit"},
      {{"--autoplay", "--online", "--private", "open"}, true, "--private"},
      {{"--autoplay", "--private", "create"}, true, "--online"},
      {{"--online"}, true, "--autoplay"},
      {{"--autoplay", "--online", "--pause-at-round", "2", "--pause-seconds", "5", "--leave-at-round", "3"}, true, ""},
      {{"--autoplay", "--online", "--pause-at-round", "2"}, true, "go together"},
      {{"--autoplay", "--online", "--pause-seconds", "5"}, true, "go together"},
      {{"--autoplay", "--online", "--pause-at-round", "0", "--pause-seconds", "5"}, true, "--pause-at-round"},
      {{"--autoplay", "--online", "--leave-at-round", "x"}, true, "--leave-at-round"},
      {{"--autoplay", "--leave-at-round", "2"}, true, "--online"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto parsed = parseGameOptions(c.args, c.headless);
    // An empty text is found at position 0 of any string, so the search below would pass for every
    // message. Accepted rows therefore need their own check that the error is empty.
    if (c.error.empty()) {
      EXPECT_EQ(parsed.error, "");
    } else {
      EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
  }
  // The second row sets five options at once, each to a value that can be told apart in the
  // result, so a value stored in the wrong field shows up here.
  const auto full = parseGameOptions(cases[1].args, true).options;
  EXPECT_TRUE(full.autoplay);
  EXPECT_EQ(full.games, 3);
  EXPECT_EQ(full.seed, 9u);
  EXPECT_EQ(full.coins, 250);
  EXPECT_EQ(full.dataDir, "/tmp/x");
}

// Plays whole games through the real application and session without a window, then hands the
// tests the report as JSON. GoogleTest builds a new fixture for each test, so the folder for cache
// and data is new each time too.
class AutoplayRun : public testing::Test {
 protected:
  nlohmann::json play(int games, std::optional<int> coins) {
    // These three hold static state that outlives a test, so they are reset before the application
    // and session are built on them.
    game::GameConsts::reset();
    game::PlayerProfile::reset();
    game::ServiceHooks::reset();
    engine::app::AppOptions appOptions;
    appOptions.display = engine::app::DisplayMode::Headless;
    appOptions.clock = engine::ClockMode::Manual;
    appOptions.cacheFolder = folder.path() / "cache";
    engine::app::Application app(appOptions);
    ginapp::GameOptions options;
    options.autoplay = true;
    options.seed = 4;
    // With no value the session picks the starting coins itself; the first test below expects 1000
    // in that case.
    options.coins = coins;
    // Declared after the application, so it is destroyed before it. It must also stay alive until
    // playGames has returned.
    ginapp::GameSession session(app, options, GINRUMMY_BUILD_ASSET_DIR, folder.path() / "data");
    scenes::registerScenes(app.world().scenes());
    // Parsing the printed text, rather than reading the report's fields, means the tests also
    // cover the key names and that the output is valid JSON.
    return nlohmann::json::parse(ginapp::playGames(app.world(), games).toJson());
  }
  TempFolder folder;
};

// The outcome of the games is not fixed here. The test checks sums that must hold whoever wins, so
// it still stands if the play itself changes.
TEST_F(AutoplayRun, ReportsWholeGamesWhoseCountsAddUp) {
  const nlohmann::json report = play(2, std::nullopt);
  EXPECT_EQ(report["games"], 2);
  EXPECT_EQ(int(report["wins"][0]) + int(report["wins"][1]), 2);
  EXPECT_EQ(int(report["knocks"]) + int(report["drawnRounds"]), int(report["rounds"]));
  // Gins, big gins and undercuts are special endings of a knocked round, and a round counts as at
  // most one of them. Plain knocks are in none of the three, hence "at most" and not "equal".
  EXPECT_LE(int(report["gins"]) + int(report["bigGins"]) + int(report["undercuts"]), int(report["knocks"]));
  EXPECT_EQ(report["coinsBefore"], 1000);
  // A win adds 100 coins and a loss takes 100. Two wins give 1200, one of each gives 1000 and two
  // losses give 800.
  EXPECT_EQ(int(report["coinsAfter"]), 1000 + 100 * (int(report["wins"][0]) - int(report["wins"][1])));
  EXPECT_TRUE(report["seconds"].is_number());
  // The key is there only when a run ends early, so a full run must leave it out.
  EXPECT_FALSE(report.contains("stoppedFor"));
}

// Forty coins are less than the 100 that change hands per game, so none of the three games starts,
// the report gives the reason and the coins stay as they were.
TEST_F(AutoplayRun, StopsWhenTheCoinsNoLongerCoverTheStake) {
  const nlohmann::json broke = play(3, 40);
  EXPECT_EQ(broke["games"], 0);
  EXPECT_EQ(broke["stoppedFor"], "coins");
  EXPECT_EQ(broke["coinsAfter"], 40);
}

}  // namespace
