#pragma once
// ginrummy-tool adid encrypt TEXT | adid decrypt TEXT: the advertising unit
// identifiers of the configuration, enciphered and read back with the
// deployment's pass phrase and salt (game/ads/AdIdCipher.h).
#include <iosfwd>
#include <string>
#include <vector>

namespace tool {

// The result on one line of `out`; exit code 0, 1 when the settings are
// missing or the text does not decipher, 2 for bad usage.
int commandAdId(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tool
