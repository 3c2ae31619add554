/*
 * Writes 8-bit PNG files from raw pixels and reads the size back from a file's header. Both public
 * encoders go through encodePng, which packs the rows with zlib and wraps them in IHDR, IDAT and
 * IEND chunks by putChunk. readPngHeader looks at the first 33 bytes and the last 12, without
 * unpacking the pixels.
 */
#include "server/social/Png.h"

#include <zlib.h>

#include <stdexcept>

namespace server::social {

namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";

// Most significant byte first, as PNG stores its numbers: 258 becomes 00 00 01 02.
void putU32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((value >> shift) & 0xFF));
}

std::uint32_t readU32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  // The cast to an unsigned byte keeps a char above 127 from spreading its sign over the higher
  // bits. The caller must have checked that four bytes are there.
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | std::uint8_t(bytes[at + i]);
  return value;
}

std::uint32_t crcOf(std::string_view typeAndData) {
  return std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(typeAndData.data()), uInt(typeAndData.size())));
}

void putChunk(std::string& out, const char* type, const std::string& data) {
  putU32(out, std::uint32_t(data.size()));
  // Taken after the length is written, because a chunk's CRC covers its type and data but not its
  // length.
  const std::size_t start = out.size();
  out.append(type, 4);
  out += data;
  putU32(out, crcOf(std::string_view(out).substr(start)));
}

}  // namespace

namespace {

std::string encodePng(const std::vector<std::uint8_t>& rgb, int width, int height, int channels) {
  // A 2 x 2 RGB picture must bring 2 * 2 * 3 = 12 bytes; with a filter byte for each row, 14 go to
  // zlib.
  if (width <= 0 || height <= 0 || rgb.size() != std::size_t(width) * std::size_t(height) * std::size_t(channels)) {
    throw std::invalid_argument("the pixels do not match the picture's size");
  }
  const std::size_t stride = std::size_t(width) * std::size_t(channels);
  std::string rows;
  rows.reserve((stride + 1) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    rows.push_back('\0');  // no filter
    rows.append(reinterpret_cast<const char*>(rgb.data()) + std::size_t(y) * stride, stride);
  }
  uLongf packedSize = compressBound(uLong(rows.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
                uLong(rows.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
    throw std::runtime_error("zlib could not compress the picture");
  }
  // compress2 has replaced the worst-case size with the real one; without this cut the chunk would
  // carry trailing zero bytes.
  packed.resize(packedSize);
  std::string out(kSignature);
  std::string header;
  putU32(header, std::uint32_t(width));
  putU32(header, std::uint32_t(height));
  // 8 bits, RGB or RGBA, deflate, standard filters, no interlace
  header.push_back('\x08');
  header.push_back(channels == 4 ? '\x06' : '\x02');
  header.append(3, '\0');
  putChunk(out, "IHDR", header);
  putChunk(out, "IDAT", packed);
  putChunk(out, "IEND", "");
  return out;
}

}  // namespace

std::string encodeRgbPng(const std::vector<std::uint8_t>& rgb, int width, int height) {
  return encodePng(rgb, width, height, 3);
}

std::string encodeRgbaPng(const std::vector<std::uint8_t>& rgba, int width, int height) {
  return encodePng(rgba, width, height, 4);
}

std::optional<PngHeader> readPngHeader(std::string_view bytes) {
  // Signature, IHDR (4 + 4 + 13 + 4) and IEND (12).
  if (bytes.size() < kSignature.size() + 25 + 12 || !bytes.starts_with(kSignature)) return std::nullopt;
  const std::size_t ihdr = kSignature.size();
  if (readU32(bytes, ihdr) != 13 || bytes.substr(ihdr + 4, 4) != "IHDR") return std::nullopt;
  // From the chunk's start, the CRC lies at 4 + 4 + 13 = 21 and covers the 4 type bytes and the 13
  // data bytes, 17 in all.
  if (readU32(bytes, ihdr + 21) != crcOf(bytes.substr(ihdr + 4, 17))) return std::nullopt;
  const std::uint32_t width = readU32(bytes, ihdr + 8);
  const std::uint32_t height = readU32(bytes, ihdr + 12);
  // The upper limit lets both values fit the int fields of PngHeader.
  if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) return std::nullopt;
  const std::string_view iend = bytes.substr(bytes.size() - 12);
  if (readU32(iend, 0) != 0 || iend.substr(4, 4) != "IEND") return std::nullopt;
  return PngHeader{int(width), int(height)};
}

}  // namespace server::social
