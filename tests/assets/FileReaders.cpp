/*
 * Decodes WAV and PNG files for the asset tests. Both readers check the file's opening bytes, then
 * step from chunk to chunk, making sure that each one fits in the file before its contents are
 * used. PNG data is gathered first, then inflated and unfiltered row by row. Problems are reported
 * in the result's error text, which the tests expect to be empty, and not by exceptions.
 */
#include "FileReaders.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace assettest {

namespace {

// Putting the bytes together by hand gives the same number on any machine. The casts come before
// the shifts because a byte of 128 or more shifted by 24 would not fit in an int.
uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// PNG stores the high byte first: 00 00 01 00 is 256 here, while le32 would read 65536.
uint32_t be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c. For 10, 20
// and 12 the target is 18, so 20 is chosen. Ties go to a, then b; another order would decode wrong
// pixels.
uint8_t paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return uint8_t(a);
  return uint8_t(pb <= pc ? b : c);
}

}  // namespace

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Wav readWav(const std::vector<uint8_t>& bytes) {
  Wav wav;
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    wav.error = "not a RIFF/WAVE file";
    return wav;
  }
  // The stored size leaves out the first 8 bytes, which are the RIFF tag and the size itself.
  if (le32(bytes.data() + 4) != bytes.size() - 8) {
    wav.error = "RIFF size does not match the file size";
    return wav;
  }
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint8_t* chunk = bytes.data() + at;
    uint32_t size = le32(chunk + 4);
    if (at + 8 + size > bytes.size()) {
      wav.error = "chunk runs past the end of the file";
      return wav;
    }
    // The fields start at chunk + 8, after the tag and size, and the last one read ends 16 bytes
    // later. A bad format sets the error, but reading goes on.
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      if (le16(chunk + 8) != 1) wav.error = "not PCM";
      wav.channels = le16(chunk + 10);
      wav.sampleRate = int(le32(chunk + 12));
      wav.bitsPerSample = le16(chunk + 22);
      // Mono 16-bit sound at 22050 Hz, for example, must state 44100 bytes a second.
      if (le32(chunk + 16) != uint32_t(wav.sampleRate * wav.channels * wav.bitsPerSample / 8))
        wav.error = "bad byte rate";
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat || wav.bitsPerSample != 16) {
        wav.error = "data before a 16-bit format";
        return wav;
      }
      // The condition i + 1 < size leaves out a lone last byte.
      for (uint32_t i = 0; i + 1 < size; i += 2) wav.samples.push_back(int16_t(le16(chunk + 8 + i)));
    }
    // Chunks start at even offsets, and the padding byte is not counted in the size: a size of 5
    // moves on by 14.
    at += 8 + size + (size & 1);
  }
  if (!haveFormat) wav.error = "no format chunk";
  return wav;
}

Png readPng(const std::vector<uint8_t>& bytes) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Png png;
  if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0) {
    png.error = "no PNG signature";
    return png;
  }
  std::vector<uint8_t> packed;
  bool ended = false;
  // The 12 bytes are the length, the type and the CRC, which even an empty chunk has.
  for (size_t at = 8; at + 12 <= bytes.size() && !ended;) {
    const uint8_t* chunk = bytes.data() + at;
    uint32_t size = be32(chunk);
    if (at + 12 + size > bytes.size()) {
      png.error = "chunk runs past the end of the file";
      return png;
    }
    // The CRC covers the type and the data but not the length, hence size + 4 bytes starting at
    // the type.
    if (crc32(0L, chunk + 4, uInt(size + 4)) != be32(chunk + 8 + size)) {
      png.error = "bad CRC in chunk " + std::string(reinterpret_cast<const char*>(chunk + 4), 4);
      return png;
    }
    std::string type(reinterpret_cast<const char*>(chunk + 4), 4);
    const uint8_t* data = chunk + 8;
    if (type == "IHDR") {
      png.width = int(be32(data));
      png.height = int(be32(data + 4));
      if (data[8] != 8 || data[9] != 6 || data[12] != 0) {
        png.error = "not 8-bit RGBA without interlace";
        return png;
      }
    } else if (type == "IDAT") {
      // The IDAT chunks are pieces of one zlib stream, cut at any point, so they are joined before
      // inflating.
      packed.insert(packed.end(), data, data + size);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + size;
  }
  if (!ended || png.width <= 0 || png.height <= 0) {
    png.error = "missing IHDR or IEND";
    return png;
  }
  size_t stride = size_t(png.width) * 4;
  // Each row has one filter byte in front of its pixels: a 5 × 3 picture takes (20 + 1) × 3 = 63
  // bytes.
  std::vector<uint8_t> raw((stride + 1) * size_t(png.height));
  uLongf rawSize = uLongf(raw.size());
  // rawSize goes in as the room available and comes back as the bytes written, so both too much
  // and too little data are refused.
  if (uncompress(raw.data(), &rawSize, packed.data(), uLong(packed.size())) != Z_OK || rawSize != raw.size()) {
    png.error = "pixel data does not inflate to the picture's size";
    return png;
  }
  png.rgba.resize(stride * size_t(png.height));
  for (size_t y = 0; y < size_t(png.height); ++y) {
    uint8_t filter = raw[y * (stride + 1)];
    const uint8_t* in = &raw[y * (stride + 1) + 1];
    uint8_t* out = &png.rgba[y * stride];
    const uint8_t* up = y ? out - stride : nullptr;
    for (size_t i = 0; i < stride; ++i) {
      // The neighbours come from decoded output, so rows must run downwards and bytes from left to
      // right. Those outside the picture count as 0.
      int a = i >= 4 ? out[i - 4] : 0, b = up ? up[i] : 0, c = (up && i >= 4) ? up[i - 4] : 0;
      switch (filter) {
        case 0: out[i] = in[i]; break;
        case 1: out[i] = uint8_t(in[i] + a); break;
        case 2: out[i] = uint8_t(in[i] + b); break;
        // The sum is taken as an int before halving: 250 and 10 average 130, where a sum cut to
        // one byte would give 2.
        case 3: out[i] = uint8_t(in[i] + (a + b) / 2); break;
        case 4: out[i] = uint8_t(in[i] + paeth(a, b, c)); break;
        default: png.error = "unknown filter type"; return png;
      }
    }
  }
  return png;
}

}  // namespace assettest
