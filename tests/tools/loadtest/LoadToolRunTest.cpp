// Small real runs of ginrummy-loadtest: real nodes, a real Redis and the
// tool's own client processes on loopback. The figures depend on the
// machine; what is checked is that every room sat down, every measured call
// arrived, the rooms were spread as asked and each figure has its samples.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/CommandRun.h"

namespace {

using ToolRun = testsupport::CommandRun;

ToolRun runLoadTool(const std::string& args) {
  return testsupport::runCommand(std::string("'") + GINRUMMY_LOADTEST_PATH + "' --server '" + GINRUMMY_SERVER_PATH +
                                 "' " + args);
}

// The first match's groups as numbers; fails the test when absent.
std::vector<long long> numbers(const std::string& text, const std::string& pattern) {
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(pattern))) {
    ADD_FAILURE() << "no line matches " << pattern;
    return {};
  }
  std::vector<long long> out;
  for (std::size_t i = 1; i < match.size(); ++i) out.push_back(std::stoll(match[i].str()));
  return out;
}

// The failures the tool saw, all calls arrived, all rooms seated.
void expectCompleteRun(const ToolRun& run, int clients, int nodes, int processes) {
  // 0: every target met; 1: a latency target missed on a busy machine.
  EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.err << run.out;
  EXPECT_NE(run.out.find(std::to_string(processes) + " client process(es)"), std::string::npos) << run.out;
  const auto held = numbers(run.out, R"(players held: (\d+) of (\d+) across (\d+) node)");
  ASSERT_EQ(held.size(), 3u) << run.out;
  EXPECT_EQ(held[0], clients);
  EXPECT_EQ(held[1], clients);
  EXPECT_EQ(held[2], nodes);
  const auto calls =
      numbers(run.out, R"(calls: (\d+) sent, (\d+) received in the window \(\d+ per second\), (\d+) lost)");
  ASSERT_EQ(calls.size(), 3u) << run.out;
  EXPECT_GT(calls[0], clients);  // several turns' calls of every room
  EXPECT_EQ(calls[1], calls[0]);
  EXPECT_EQ(calls[2], 0);
  const auto failures = numbers(run.out, R"((\d+) failures seen)");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0], 0) << run.err;
  const auto relay = numbers(run.out, R"(all rooms under load\s+n=(\d+))");
  ASSERT_EQ(relay.size(), 1u);
  EXPECT_EQ(relay[0], calls[1]);  // one latency sample per call received
}

TEST(LoadToolRun, RoomsOverTwoClientProcessesAndTwoNodes) {
  const ToolRun run = runLoadTool("--clients 200 --nodes 2 --processes 2 --seconds 2 --turn-ms 500 --match-pairs 2");
  expectCompleteRun(run, 200, 2, 2);
  // Each client process took its own contiguous half of the rooms.
  EXPECT_EQ(numbers(run.out, R"(client process 1 pid \d+: rooms (\d+)\.\.(\d+) \((\d+) clients\))"),
            (std::vector<long long>{0, 49, 100}));
  EXPECT_EQ(numbers(run.out, R"(client process 2 pid \d+: rooms (\d+)\.\.(\d+) \((\d+) clients\))"),
            (std::vector<long long>{50, 99, 100}));
  // Each node holds half the rooms, and half of each node's joiners came
  // through a redirect from the other node.
  for (const char* node : {"1", "2"}) {
    const std::string prefix = std::string("node ") + node + ":";
    EXPECT_EQ(numbers(run.out, prefix + R"(\s+(\d+) players held)"), (std::vector<long long>{100})) << run.out;
    const auto at = run.out.find(prefix + " ");
    ASSERT_NE(at, std::string::npos);
    const std::string section = run.out.substr(at);
    const auto relay = numbers(section, R"(relay n=(\d+) .* calls (\d+) sent, (\d+) received, (\d+) lost)");
    ASSERT_EQ(relay.size(), 4u);
    EXPECT_GT(relay[0], 0);
    EXPECT_EQ(relay[1], relay[2]);
    EXPECT_EQ(relay[3], 0);
    EXPECT_EQ(numbers(section, R"(join on the node n=(\d+) .* redirected n=(\d+))"), (std::vector<long long>{25, 25}));
  }
  // Random matchmaking went on beside the rooms, half of it redirected.
  const auto random = numbers(run.out, R"(all random joins\s+n=(\d+))");
  ASSERT_EQ(random.size(), 1u);
  EXPECT_GT(random[0], 0);
}

TEST(LoadToolRun, AllClientsInTheToolsOwnProcess) {
  const ToolRun run = runLoadTool("--clients 100 --processes 1 --seconds 1 --turn-ms 500 --match-pairs 0");
  expectCompleteRun(run, 100, 1, 1);
  EXPECT_EQ(run.out.find("client process 1 pid"), std::string::npos);
}

TEST(LoadToolRun, RefusesRunsItCannotMake) {
  for (const char* args : {"--processes 0", "--clients 4 --processes 3", "--compare-single", "--clients 20001",
                           "--nodes 2 --clients 2 --compare-single"}) {
    const ToolRun run = runLoadTool(args);
    EXPECT_EQ(run.exitCode, 2) << args << "\n" << run.err;
    EXPECT_NE(run.err.find("usage:"), std::string::npos) << args;
  }
}

}  // namespace
