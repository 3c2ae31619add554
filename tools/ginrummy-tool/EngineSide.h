#pragma once
// The engine side of the engine protocol (protocol/ENGINE.md): one of our
// computer players, told the game line by line on `in`, answering on `out`.
#include <iosfwd>

#include "rules/ExpertPlayer.h"

namespace tool {

// Plays until "quit" or the end of the input; returns the exit code.
int runEngine(rules::ComputerLevel level, std::istream& in, std::ostream& out);

}  // namespace tool
