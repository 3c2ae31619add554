/*
 * Gives online tests a known game state and checks what a game run as its own process reports. A
 * FreshGameState has to outlive the tables that use it, because the preferences work on the store
 * it owns. For whole games, the text from runGame goes through lastLine, and the two players'
 * reports are then compared by expectMirrored.
 */
#include "OnlineTestSupport.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "online/ServerAddress.h"
#include "services/GameConsts.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"

namespace onlinetest {

namespace {

void resetGameState() {
  online::ServerChoice::reset();
  game::ServiceHooks::reset();
  game::PlayerProfile::reset();
  game::GameConsts::reset();
}

}  // namespace

// The folder is declared before the store, so its path exists when the store is opened, and it is
// destroyed after the store.
FreshGameState::FreshGameState(const char* folderName, std::uint16_t serverPort)
    : mFolder(folderName),
      mStore(std::make_unique<engine::KeyValueStore>(engine::KeyValueStore::inFolder(mFolder.path()))) {
  game::PlayerPreference::setStore(mStore.get());
  resetGameState();
  game::PlayerPreference::SetupGamePreferenceOnFirstLaunch();
  // The address and the play mode are set last, since resetGameState resets the classes that hold
  // both.
  online::ServerChoice::url = "ws://127.0.0.1:" + std::to_string(serverPort);
  game::GameConsts::PLAY_MODE = game::PlayMode::Online;
}

FreshGameState::~FreshGameState() {
  online::ServerChoice::reset();
  // The preferences keep a plain pointer, so it is taken away before mStore is destroyed after
  // this body.
  game::PlayerPreference::setStore(nullptr);
  resetGameState();
}

std::string runGame(const std::string& arguments) {
  // The shell splits `arguments`, so one string can carry several options; error output is dropped
  // to keep the report readable.
  const std::string command = std::string(GINRUMMY_GAME_PROGRAM) + " " + arguments + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// Trailing newlines are skipped first: in "log\n{}\n" the end is index 5 and the newline before it
// index 3, so parsing starts at 4. Empty output gives a null value and malformed text a discarded
// one, without an exception; neither is an object.
nlohmann::json lastLine(const std::string& out) {
  const auto end = out.find_last_not_of('\n');
  if (end == std::string::npos) return {};
  const auto start = out.rfind('\n', end);
  return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1, end + 1), nullptr, false);
}

// Each report puts its own seat first, so totals of 30 and 12 in one must read 12 and 30 in the
// other. A failed ASSERT leaves only this function, and the caller runs on.
void expectMirrored(const nlohmann::json& a, const nlohmann::json& b, int games) {
  ASSERT_TRUE(a.is_object()) << a;
  ASSERT_TRUE(b.is_object()) << b;
  EXPECT_EQ(a["games"], games);
  EXPECT_EQ(b["games"], games);
  EXPECT_EQ(a["opponent"], "person");
  EXPECT_EQ(b["opponent"], "person");
  EXPECT_EQ(a["room"], b["room"]);
  EXPECT_EQ(a["rounds"], b["rounds"]);
  EXPECT_EQ(a["knocks"], b["knocks"]);
  EXPECT_EQ(a["gins"], b["gins"]);
  EXPECT_EQ(a["wins"][0], b["wins"][1]);
  EXPECT_EQ(a["wins"][1], b["wins"][0]);
  // The sizes are settled before the loop indexes both lists.
  ASSERT_EQ(a["totals"].size(), size_t(games));
  ASSERT_EQ(b["totals"].size(), size_t(games));
  for (size_t game = 0; game < size_t(games); ++game) {
    EXPECT_EQ(a["totals"][game][0], b["totals"][game][1]);
    EXPECT_EQ(a["totals"][game][1], b["totals"][game][0]);
  }
  // One's win is the other's stake.
  EXPECT_EQ(a["coinsAfter"].get<int>() - a["coinsBefore"].get<int>(),
            -(b["coinsAfter"].get<int>() - b["coinsBefore"].get<int>()));
}

}  // namespace onlinetest
