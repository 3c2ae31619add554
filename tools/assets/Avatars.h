#pragma once
// The built-in guest avatars: round badges with a friendly animal face. The
// names are the ones the profile rules look up: "1" to "7" for one guest
// type and "9" to "15" for the other.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace assetgen {

inline constexpr int AVATAR_SIZE = 256;

inline constexpr std::array<std::string_view, 14> AVATAR_NAMES = {"1", "2",  "3",  "4",  "5",  "6",  "7",
                                                                  "9", "10", "11", "12", "13", "14", "15"};

// AVATAR_SIZE x AVATAR_SIZE RGBA pixels of the named avatar; empty for an unknown name.
std::vector<uint8_t> makeAvatar(std::string_view name);

}  // namespace assetgen
