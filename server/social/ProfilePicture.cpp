/*
 * Draws an identity's picture pixel by pixel from a SHA-256 of its id, with no stored state, so
 * the same id and size give the same pixels. The first two hex digits choose the badge's hue and
 * the next fifteen the pattern; the RGBA buffer then goes to encodeRgbaPng.
 */
#include "server/social/ProfilePicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "server/backend/Secrets.h"
#include "server/social/Png.h"

namespace server::social {

namespace {

struct Rgb {
  std::uint8_t r, g, b;
};

// Expects a lower-case hex digit: '7' gives 7 and 'c' gives 12.
int hexValue(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

// A saturated colour from a hue in 0..359.
Rgb colourOfHue(int hue) {
  const float h = float(hue) / 60.0f;
  // x is the channel that rises or falls within a 60-degree sector. For hue 90, h is 1.5 and x is
  // 0.5, so case 1 gives (135, 210, 60).
  const float x = 1.0f - std::abs(float(int(h) % 2) + (h - float(int(h))) - 1.0f);
  std::array<float, 3> c{};
  switch (int(h) % 6) {
    case 0: c = {1, x, 0}; break;
    case 1: c = {x, 1, 0}; break;
    case 2: c = {0, 1, x}; break;
    case 3: c = {0, x, 1}; break;
    case 4: c = {x, 0, 1}; break;
    default: c = {1, 0, x}; break;
  }
  const auto channel = [](float v) { return std::uint8_t(60 + v * 150); };
  return {channel(c[0]), channel(c[1]), channel(c[2])};
}

}  // namespace

std::string profilePicturePng(const std::string& identityId, int width, int height) {
  // Clamped before the sizes below are derived, which holds the pixel buffer to 512 * 512 * 4
  // bytes at most.
  width = std::clamp(width, kMinPictureSide, kMaxPictureSide);
  height = std::clamp(height, kMinPictureSide, kMaxPictureSide);
  const std::string hash = backend::sha256Hex("profile-picture:" + identityId);
  // Two digits give 0..255, scaled to a hue of 0..358: `80` is 128 and becomes 180.
  const Rgb badge = colourOfHue((hexValue(hash[0]) * 16 + hexValue(hash[1])) * 360 / 256);
  const Rgb mark{250, 250, 248};
  // Five columns mirrored around the middle one: fifteen cells from the hash.
  std::array<bool, 25> cells{};
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 3; ++column) {
      const bool on = hexValue(hash[2 + std::size_t(row * 3 + column)]) % 2 == 1;
      cells[std::size_t(row * 5 + column)] = on;
      cells[std::size_t(row * 5 + 4 - column)] = on;
    }
  }
  const float side = float(std::min(width, height));
  const float centreX = float(width) / 2.0f;
  const float centreY = float(height) / 2.0f;
  const float radius = side / 2.0f;
  // Half the side keeps the pattern inside the circle: its corners lie about 0.35 of the side from
  // the centre, the circle's edge at 0.5.
  const float grid = side * 0.5f;  // the pattern's square inside the badge
  // Transparent around the badge, with an edge a pixel wide.
  std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float dx = float(x) + 0.5f - centreX;
      const float dy = float(y) + 0.5f - centreY;
      const float distance = std::sqrt(dx * dx + dy * dy);
      const float opacity = std::clamp(radius - distance, 0.0f, 1.0f);
      const float gx = (dx + grid / 2.0f) / grid * 5.0f;
      const float gy = (dy + grid / 2.0f) / grid * 5.0f;
      // The range tests come first, as they keep the cell index within 0..24.
      const bool marked = gx >= 0 && gy >= 0 && gx < 5 && gy < 5 && cells[std::size_t(int(gy) * 5 + int(gx))];
      const Rgb colour = marked ? mark : badge;
      std::uint8_t* at = pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
      at[0] = colour.r;
      at[1] = colour.g;
      at[2] = colour.b;
      at[3] = std::uint8_t(std::lround(opacity * 255.0f));
    }
  }
  return encodeRgbaPng(pixels, width, height);
}

}  // namespace server::social
