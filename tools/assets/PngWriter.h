#pragma once
// RGBA PNG files: the chunks written here, the pixel data deflated by zlib.
#include <cstdint>
#include <vector>

namespace assetgen {

// `rgba` holds width * height pixels, four bytes each, row after row.
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace assetgen
