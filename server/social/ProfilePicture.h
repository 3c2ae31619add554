#pragma once
// The stand-in's profile pictures: a round badge in a colour of the
// identity's own with a symmetric five-by-five pattern, drawn from a hash of
// the id, so every test identity has a picture of its own that stays the
// same between runs.
#include <string>

namespace server::social {

inline constexpr int kMinPictureSide = 16;
inline constexpr int kMaxPictureSide = 512;

// A PNG of width x height pixels (each clamped to the bounds above).
std::string profilePicturePng(const std::string& identityId, int width, int height);

}  // namespace server::social
