#pragma once
// Each connection holds a file descriptor; a server for tens of thousands of
// players needs more than the usual soft limit of 1024.
#include <cstdint>

namespace server {

// Raises the soft limit towards `wanted` (and the hard limit too when the
// process may). Returns the soft limit now in force.
std::uint64_t raiseOpenFileLimit(std::uint64_t wanted);

}  // namespace server
