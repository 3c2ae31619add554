// The engine protocol against scripted engines (small shell scripts): a
// legal game to its end, and each way an engine can fail, which forfeits
// its game without ever keeping the host waiting past its time limit. And
// our own players spoken to through the protocol play the very games they
// play in the process.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "Duel.h"
#include "EngineHost.h"
#include "tests/support/TempFolder.h"

using namespace tool;

namespace {

// Reads the host's lines, keeps what the script needs in shell variables,
// and answers each "go" with `discard` (shell code whose output is the
// answer to "go discard"); the rest of the answers are plain.
std::string scriptedEngine(const std::string& discard, const std::string& other = "echo stock") {
  return "set -f\n"
         "while IFS= read -r line; do\n"
         "  set -- $line\n"
         "  case \"$1\" in\n"
         "    ginrummy) echo 'info scripted'; echo 'ginrummy ok' ;;\n"
         "    newgame) me=$2 ;;\n"
         "    upcard) top=$2 ;;\n"
         "    discarded) top=$3 ;;\n"
         "    drew) if [ \"$2\" = \"$me\" ]; then last=$3; fi ;;\n"
         "    go) case \"$2\" in\n"
         "          pick) echo pass ;;\n"
         "          discard) " +
         discard +
         " ;;\n"
         "          *) " +
         other +
         " ;;\n"
         "        esac ;;\n"
         "    quit) exit 0 ;;\n"
         "  esac\n"
         "done\n";
}

class EngineProtocol : public ::testing::Test {
 protected:
  // The command that runs `script` as an engine.
  std::string engine(const std::string& name, const std::string& script) {
    const std::filesystem::path path = mFolder / name;
    std::ofstream(path) << script;
    return "sh '" + path.string() + "'";
  }

  DuelFigures duel(const std::string& command, int64_t games, int timeLimitMs = 5000) {
    DuelOptions options;
    options.games = games;
    options.seed = 3;
    return runDuel([command, timeLimitMs] { return makeEnginePlayer(command, timeLimitMs); },
                   [] { return makeComputerPlayer(rules::ComputerLevel::Classic); }, options);
  }

  testsupport::TempFolder mFolder{"ginrummy-engine"};
};

}  // namespace

TEST_F(EngineProtocol, AScriptedEnginePlaysLegalGamesToTheirEnd) {
  // It always draws from the stock and throws the card it drew.
  const DuelFigures figures = duel(engine("plain.sh", scriptedEngine("echo \"discard $last\"")), 2);
  EXPECT_TRUE(figures.errors.empty()) << figures.errors.front();
  EXPECT_EQ(figures.sides[0].forfeits, 0);
  EXPECT_EQ(figures.sides[0].wins + figures.sides[1].wins, 2);
  EXPECT_GT(figures.rounds, 2);
  EXPECT_GT(figures.sides[0].decisions, 20);
}

TEST_F(EngineProtocol, AFailingEngineForfeitsItsGameAndIsStartedAgain) {
  struct Case {
    const char* name;
    std::string discard;  // the answer to "go discard"
    int timeLimitMs;
    const char* error;  // the start of the reason reported
  };
  const Case cases[] = {
      {"a malformed line", "echo 'throw the worst card'", 5000, "a: a malformed answer to \"go discard\""},
      {"an illegal discard", "echo \"discard $top\"", 5000, "a: an illegal move: card not held"},
      {"a line too long", "printf 'discard %0300d\\n' 0", 5000, "a: a line longer than 256 characters"},
      {"a silent engine", "sleep 30", 300, "a: no answer to \"go discard\" within 300 ms"},
      {"an engine that stops", "exit 0", 5000, "a: the engine closed its output"},
  };
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const DuelFigures figures = duel(engine("failing.sh", scriptedEngine(c.discard)), 2, c.timeLimitMs);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(figures.sides[0].forfeits, 2) << c.name;
    EXPECT_EQ(figures.sides[1].wins, 2) << c.name;
    ASSERT_EQ(figures.errors.size(), 2u) << c.name;
    for (const std::string& error : figures.errors) EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
    // Two forfeits, each after at most one time limit (and never 30 s).
    EXPECT_LT(seconds, 2 * c.timeLimitMs / 1000.0 + 10) << c.name;
  }
}

TEST_F(EngineProtocol, OurPlayersThroughTheProtocolPlayTheSameGames) {
  const std::string tool = std::string("'") + GINRUMMY_TOOL_PATH + "' engine --player ";
  DuelOptions options;
  options.games = 4;
  options.seed = 21;
  const auto engineOf = [](std::string command) { return [command] { return makeEnginePlayer(command, 20000); }; };
  const DuelFigures direct = runDuel([] { return makeComputerPlayer(rules::ComputerLevel::Expert); },
                                     [] { return makeComputerPlayer(rules::ComputerLevel::Classic); }, options);
  const DuelFigures spoken = runDuel(engineOf(tool + "expert"), engineOf(tool + "classic"), options);
  EXPECT_TRUE(spoken.errors.empty()) << spoken.errors.front();
  EXPECT_EQ(spoken.rounds, direct.rounds);
  EXPECT_EQ(spoken.drawnRounds, direct.drawnRounds);
  for (size_t side = 0; side < 2; ++side) {
    EXPECT_EQ(spoken.sides[side].wins, direct.sides[side].wins) << side;
    EXPECT_EQ(spoken.sides[side].points, direct.sides[side].points) << side;
    EXPECT_EQ(spoken.sides[side].knocks, direct.sides[side].knocks) << side;
    EXPECT_EQ(spoken.sides[side].decisions, direct.sides[side].decisions) << side;
  }
}
