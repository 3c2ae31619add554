// Two headless online autoplay runs of the game connected to different nodes
// of one service meet, by matchmaking and by a private table's code, and
// play whole games exactly as on one node; a run given several nodes skips
// one that does not answer.
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/online/OnlineTestSupport.h"
#include "tests/server/cluster/ClusterFixture.h"

namespace {

using onlinetest::expectMirrored;
using onlinetest::lastLine;
using onlinetest::runGame;

class ClusterOnline : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(servertest::eventually([this] { return probe.keys("gr:node:*").size() == 2; }));
  }
  std::string on(const servertest::TestServer& node, int games) const {
    return "--headless --autoplay --online --games " + std::to_string(games) +
           " --server ws://127.0.0.1:" + std::to_string(node.port());
  }

  servertest::RedisServer redis;
  servertest::RedisProbe probe{redis.port()};
  servertest::TestServer one{servertest::nodeOptions(redis, "one")};
  servertest::TestServer two{servertest::nodeOptions(redis, "two")};
};

TEST_F(ClusterOnline, RunsOnDifferentNodesMeetByMatchmakingAndPlayAGame) {
  // The first run is given a node that does not answer before its own: it
  // goes on to the next node of its list.
  const std::string port = std::to_string(one.port());
  auto first = std::async(std::launch::async, [&] {
    return runGame("--headless --autoplay --online --games 1 --seed 5 --server ws://127.0.0.1:1,ws://127.0.0.1:" +
                   port);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  auto second = std::async(std::launch::async, [&] { return runGame(on(two, 1) + " --seed 6"); });
  expectMirrored(lastLine(first.get()), lastLine(second.get()), 1);
}

TEST_F(ClusterOnline, APrivateTableOnOneNodeIsJoinedByItsCodeFromTheOther) {
  const std::string command = std::string(GINRUMMY_GAME_PROGRAM) + " " + on(two, 1) + " --private create 2>/dev/null";
  FILE* creator = ::popen(command.c_str(), "r");
  ASSERT_NE(creator, nullptr);
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof line, creator), nullptr);
  const nlohmann::json announced = nlohmann::json::parse(line, nullptr, false);
  ASSERT_TRUE(announced.contains("roomCode")) << line;
  const std::string code = announced["roomCode"];
  const nlohmann::json guest = lastLine(runGame(on(one, 1) + " --private join " + code));
  std::string rest;
  while (size_t n = std::fread(line, 1, sizeof line, creator)) rest.append(line, n);
  ::pclose(creator);
  const nlohmann::json host = lastLine(rest);
  expectMirrored(host, guest, 1);
  EXPECT_EQ(host["room"], code);
}

}  // namespace
