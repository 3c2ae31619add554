// Two headless online autoplay runs of the game program meet on a real
// ginrummy-server and report the same games seen from either side.
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/online/OnlineTestSupport.h"
#include "tests/server/support/TestServer.h"

namespace {

using onlinetest::expectMirrored;
using onlinetest::lastLine;
using onlinetest::runGame;

TEST(HeadlessOnline, TwoRunsMeetByMatchmakingForTwoGamesAndReportTheSame) {
  servertest::TestServer server;
  // After the first game both come back to matchmaking at once and must meet again.
  const std::string common =
      "--headless --autoplay --online --games 2 --server ws://127.0.0.1:" + std::to_string(server.port());
  auto first = std::async(std::launch::async, [&] { return runGame(common + " --seed 1"); });
  // The first has made its room by then (it waits 30 s of real time in it), so
  // the second finds it rather than making one of its own at the same moment.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  auto second = std::async(std::launch::async, [&] { return runGame(common + " --seed 2"); });
  expectMirrored(lastLine(first.get()), lastLine(second.get()), 2);
}

TEST(HeadlessOnline, PrivateTableCreatedAndJoinedByItsCodePlaysARematch) {
  servertest::TestServer server;
  // The second game is the rematch at the same table.
  const std::string common =
      "--headless --autoplay --online --games 2 --server ws://127.0.0.1:" + std::to_string(server.port());
  // The creator prints the code on a line of its own as soon as the table exists.
  const std::string command = std::string(GINRUMMY_GAME_PROGRAM) + " " + common + " --private create 2>/dev/null";
  FILE* creator = ::popen(command.c_str(), "r");
  ASSERT_NE(creator, nullptr);
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof line, creator), nullptr);
  const nlohmann::json announced = nlohmann::json::parse(line, nullptr, false);
  ASSERT_TRUE(announced.contains("roomCode")) << line;
  const std::string code = announced["roomCode"];
  ASSERT_EQ(code.size(), 4u);
  const nlohmann::json guest = lastLine(runGame(common + " --private join " + code));
  std::string rest;
  while (size_t n = std::fread(line, 1, sizeof line, creator)) rest.append(line, n);
  ::pclose(creator);
  const nlohmann::json host = lastLine(rest);
  expectMirrored(host, guest, 2);
  EXPECT_EQ(host["room"], code);

  // A code nobody holds ends the run with nothing played, at once.
  const nlohmann::json lost = lastLine(runGame(common + " --private join " + (code == "0000" ? "0001" : "0000")));
  EXPECT_EQ(lost["games"], 0);
}

TEST(HeadlessOnline, ASeatThatGoesAwayAndThenLeavesEndsTheMatchForTheOther) {
  servertest::TestServer server;
  const std::string common =
      "--headless --autoplay --online --games 1 --server ws://127.0.0.1:" + std::to_string(server.port());
  auto away = std::async(std::launch::async, [&] {
    return runGame(common + " --seed 3 --pause-at-round 1 --pause-seconds 2 --leave-at-round 2");
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  auto stays = std::async(std::launch::async, [&] { return runGame(common + " --seed 4"); });
  const nlohmann::json leaver = lastLine(away.get());
  const nlohmann::json stayer = lastLine(stays.get());
  ASSERT_TRUE(leaver.is_object()) << leaver;
  ASSERT_TRUE(stayer.is_object()) << stayer;
  EXPECT_EQ(leaver["pausedSeconds"], 2.0);
  EXPECT_EQ(leaver["left"], true);
  EXPECT_EQ(leaver["room"], stayer["room"]);
  EXPECT_EQ(stayer["matchEnd"], "Player Left") << stayer;
  EXPECT_EQ(stayer["games"], 1);
  // The stayer wins the leaver's stake.
  const int lost = leaver["coinsAfter"].get<int>() - leaver["coinsBefore"].get<int>();
  EXPECT_LT(lost, 0);
  EXPECT_EQ(stayer["coinsAfter"].get<int>() - stayer["coinsBefore"].get<int>(), -lost);
}

}  // namespace
