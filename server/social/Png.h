#pragma once
// PNG pictures as the stand-in sends and receives them: an RGB encoder for
// the profile pictures it draws, and a reader of a received file's header
// that checks it really is a PNG of a bounded size before it is kept.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server::social {

// `rgb` holds width * height pixels, three bytes each, row after row.
std::string encodeRgbPng(const std::vector<std::uint8_t>& rgb, int width, int height);
// The same with four bytes a pixel, the last one its opacity.
std::string encodeRgbaPng(const std::vector<std::uint8_t>& rgba, int width, int height);

struct PngHeader {
  int width = 0;
  int height = 0;
};

// The size of a PNG file: its signature, a whole IHDR chunk first (with a
// right CRC) and the IEND chunk last; nullopt for anything else.
std::optional<PngHeader> readPngHeader(std::string_view bytes);

}  // namespace server::social
