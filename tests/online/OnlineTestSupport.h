#pragma once
// What the online tests share: a fresh profile and game-wide settings for a
// test's tables, and the headless game run as a process with its report.
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/KeyValueStore.h"
#include "tests/support/TempFolder.h"

namespace onlinetest {

// For its lifetime: a profile store in a temporary folder, the game-wide
// settings as on a first launch, online play, and the room service on
// loopback at `serverPort`. Everything is reset again on destruction.
class FreshGameState {
 public:
  FreshGameState(const char* folderName, std::uint16_t serverPort);
  ~FreshGameState();
  FreshGameState(const FreshGameState&) = delete;
  FreshGameState& operator=(const FreshGameState&) = delete;

 private:
  testsupport::TempFolder mFolder;
  std::unique_ptr<engine::KeyValueStore> mStore;
};

// Runs the game with `arguments` and gives its standard output.
std::string runGame(const std::string& arguments);
// The JSON object on the output's last line; a discarded value when none.
nlohmann::json lastLine(const std::string& out);
// Two reports of the same games seen from either seat.
void expectMirrored(const nlohmann::json& a, const nlohmann::json& b, int games = 1);

}  // namespace onlinetest
