#pragma once
// The host side of the engine protocol (protocol/ENGINE.md): a duel player
// that is a child process, told the game line by line and asked for each
// decision, within a time limit.
#include <memory>
#include <string>

#include "DuelPlayer.h"

namespace tool {

// Longest line an engine may send.
inline constexpr size_t kEngineLineLimit = 256;

// An engine run with `/bin/sh -c command`; `timeLimitMs` bounds each answer.
std::unique_ptr<DuelPlayer> makeEnginePlayer(const std::string& command, int timeLimitMs);

}  // namespace tool
