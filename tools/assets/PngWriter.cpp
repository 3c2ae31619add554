/*
 * Turns raw RGBA pixels into a complete PNG held in memory. encodePng checks the buffer size, then
 * appends the signature and the header, data and end chunks in the order the format requires. The
 * pixels pass through filterRows and then deflate, and the result becomes one single data chunk.
 */
#include "PngWriter.h"

#include <zlib.h>

#include <stdexcept>
#include <string>

namespace assetgen {

namespace {

// The highest byte goes first, as PNG requires: 258 becomes 0, 0, 1, 2.
void putU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t((value >> shift) & 0xFF));
}

// `type` must have at least four characters, as exactly four are read. `typeStart` marks where the
// CRC's range begins, after the length.
void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  putU32(out, uint32_t(data.size()));
  size_t typeStart = out.size();
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(type[i]));
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the chunk type and its data, not the length.
  uLong crc = crc32(0L, out.data() + typeStart, uInt(out.size() - typeStart));
  putU32(out, uint32_t(crc));
}

// Each row gets the "Sub" filter (difference to the pixel on the left), which
// shrinks the smooth gradients of our pictures well.
std::vector<uint8_t> filterRows(const std::vector<uint8_t>& rgba, int width, int height) {
  size_t stride = size_t(width) * 4;
  std::vector<uint8_t> rows;
  rows.reserve((stride + 1) * size_t(height));
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rgba.data() + size_t(y) * stride;
    // Filter type 1 is "Sub"; a decoder reads this byte before each row, hence the stride + 1 in
    // the reserve.
    rows.push_back(1);
    // The first pixel has no left neighbour, so its four bytes are kept as they are. Differences
    // wrap modulo 256: 3 after 5 is stored as 254, and the decoder's 254 + 5 wraps back to 3.
    for (size_t i = 0; i < stride; ++i) rows.push_back(uint8_t(row[i] - (i >= 4 ? row[i - 4] : 0)));
  }
  return rows;
}

std::vector<uint8_t> deflate(const std::vector<uint8_t>& raw) {
  // `size` starts as the worst-case capacity; compress2 overwrites it with the length really used,
  // and the resize below cuts off the rest.
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(size);
  if (compress2(packed.data(), &size, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
    throw std::runtime_error("zlib could not compress the picture");
  }
  packed.resize(size);
  return packed;
}

}  // namespace

std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgba, int width, int height) {
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
    throw std::invalid_argument("picture size " + std::to_string(width) + "x" + std::to_string(height) +
                                " does not match its " + std::to_string(rgba.size()) + " bytes");
  }
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  putU32(header, uint32_t(width));
  putU32(header, uint32_t(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, standard filters, no interlace
  putChunk(out, "IHDR", header);
  putChunk(out, "IDAT", deflate(filterRows(rgba, width, height)));
  putChunk(out, "IEND", {});
  return out;
}

}  // namespace assetgen
