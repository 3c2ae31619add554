// Duels between the computer players: the figures add up, a seed repeats
// them whatever the number of threads, the interval is Wilson's, and the
// command prints them all.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "Duel.h"

using namespace tool;

namespace {

PlayerFactory computer(rules::ComputerLevel level) {
  return [level] { return makeComputerPlayer(level); };
}

// Every figure but the timings, for comparing two duels.
std::vector<int64_t> counts(const DuelFigures& figures) {
  std::vector<int64_t> out{figures.games, figures.undecided, figures.rounds, figures.drawnRounds};
  for (const SideFigures& side : figures.sides) {
    out.insert(out.end(), {side.wins, side.points, side.knocks, side.gins, side.bigGins, side.undercuts, side.forfeits,
                           side.decisions});
  }
  return out;
}

}  // namespace

TEST(Duel, TheFiguresAddUpAndASeedRepeatsThem) {
  DuelOptions options;
  options.games = 8;
  options.seed = 5;
  const DuelFigures first =
      runDuel(computer(rules::ComputerLevel::Expert), computer(rules::ComputerLevel::Classic), options);
  EXPECT_EQ(first.games, 8);
  EXPECT_EQ(first.sides[0].wins + first.sides[1].wins + first.undecided, first.games);
  EXPECT_EQ(first.undecided, 0);
  int64_t knocks = 0;
  for (const SideFigures& side : first.sides) {
    knocks += side.knocks;
    EXPECT_GE(side.knocks, side.gins + side.bigGins);
    EXPECT_EQ(side.forfeits, 0);
    EXPECT_GT(side.decisions, 0);
    EXPECT_GE(side.p99DecisionMs, 0.0);
    EXPECT_LE(side.p99DecisionMs, side.maxDecisionMs);
  }
  EXPECT_EQ(first.rounds, knocks + first.drawnRounds);
  // Undercuts are won against the other side's knocks.
  EXPECT_LE(first.sides[0].undercuts, first.sides[1].knocks - first.sides[1].gins - first.sides[1].bigGins);
  EXPECT_LE(first.sides[1].undercuts, first.sides[0].knocks - first.sides[0].gins - first.sides[0].bigGins);
  // Each game's winner reached the game's end total.
  EXPECT_GE(first.sides[0].points + first.sides[1].points, 100 * first.games);
  EXPECT_TRUE(first.errors.empty());

  options.threads = 3;
  EXPECT_EQ(counts(runDuel(computer(rules::ComputerLevel::Expert), computer(rules::ComputerLevel::Classic), options)),
            counts(first));
  options.seed = 6;
  EXPECT_NE(counts(runDuel(computer(rules::ComputerLevel::Expert), computer(rules::ComputerLevel::Classic), options)),
            counts(first));
}

TEST(Duel, BothSidesPlayTheSameDealsFromEachSeat) {
  // The classic player is the same on either seat, so each pair of games is
  // one game played twice with the seats exchanged: one win each.
  DuelOptions options;
  options.games = 30;
  options.seed = 11;
  const DuelFigures figures =
      runDuel(computer(rules::ComputerLevel::Classic), computer(rules::ComputerLevel::Classic), options);
  EXPECT_EQ(figures.sides[0].wins, 15);
  EXPECT_EQ(figures.sides[0].points, figures.sides[1].points);
  EXPECT_EQ(figures.sides[0].gins, figures.sides[1].gins);
}

TEST(Duel, TheWinRateIntervalIsWilsons) {
  struct Case {
    int64_t wins, games;
    double low, high;
  };
  const Case cases[] = {
      {60, 100, 0.5020, 0.6906},
      {2400, 4000, 0.5848, 0.6150},
      {0, 10, 0.0, 0.2775},
      {10, 10, 0.7225, 1.0},
  };
  for (const Case& c : cases) {
    const std::array<double, 2> interval = winInterval(c.wins, c.games);
    EXPECT_NEAR(interval[0], c.low, 5e-4) << c.wins << "/" << c.games;
    EXPECT_NEAR(interval[1], c.high, 5e-4) << c.wins << "/" << c.games;
  }
}

namespace {

// Runs the real tool with `args` and returns its exit code and output.
std::pair<int, std::string> runTool(const std::string& args) {
  std::string out;
  FILE* pipe = ::popen((std::string("'") + GINRUMMY_TOOL_PATH + "' " + args + " 2>&1").c_str(), "r");
  if (!pipe) return {-1, out};
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace

TEST(DuelCommand, PrintsEachSidesFiguresAndRefusesBadPlayers) {
  const auto [code, out] = runTool("duel --a expert --b classic --games 4 --seed 9 --threads 2");
  ASSERT_EQ(code, 0) << out;
  const nlohmann::json figures = nlohmann::json::parse(out);
  EXPECT_EQ(figures["games"], 4);
  EXPECT_EQ(figures["sideA"]["wins"].get<int>() + figures["sideB"]["wins"].get<int>(), 4);
  const double rate = figures["winRateA"];
  EXPECT_LE(figures["winRateA95"][0].get<double>(), rate);
  EXPECT_GE(figures["winRateA95"][1].get<double>(), rate);
  for (const char* side : {"sideA", "sideB"})
    for (const char* key : {"pointsPerGame", "knocks", "gins", "undercuts", "decisionMeanMs", "decisionP99Ms"})
      EXPECT_TRUE(figures[side].contains(key)) << side << " " << key;

  for (const char* bad :
       {"duel --a grandmaster --games 2", "duel --a ext: --games 2", "duel --a expert", "engine --player x"})
    EXPECT_EQ(runTool(bad).first, 2) << bad;
}
