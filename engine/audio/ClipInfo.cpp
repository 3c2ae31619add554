/*
 * Finds a sound's length from its headers without decoding any audio. readClipSeconds() reads the
 * first 12 bytes, recognises WAV or Ogg and passes the open stream on; the WAV reader continues
 * from there, while the Ogg reader rewinds. Short reads, unknown formats and zero rates give
 * nullopt.
 */
#include "engine/audio/ClipInfo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine::audio {
namespace {

// Built byte by byte, so the result does not depend on the host's byte order or on alignment.
std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

bool readExactly(std::ifstream& in, unsigned char* into, std::size_t count) {
  in.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
  return static_cast<std::size_t>(in.gcount()) == count;
}

// RIFF/WAVE: the "fmt " chunk gives the byte rate, the "data" chunk the size.
std::optional<double> wavSeconds(std::ifstream& in) {
  std::uint32_t byteRate = 0;
  for (;;) {
    std::array<unsigned char, 8> header{};
    if (!readExactly(in, header.data(), header.size())) return std::nullopt;
    const std::uint32_t size = le32(header.data() + 4);
    if (std::memcmp(header.data(), "fmt ", 4) == 0) {
      if (size < 16) return std::nullopt;
      std::array<unsigned char, 16> format{};
      if (!readExactly(in, format.data(), format.size())) return std::nullopt;
      byteRate = le32(format.data() + 8);
      if (le16(format.data() + 2) == 0 || byteRate == 0) return std::nullopt;
      // The first 16 bytes are already read: a size of 18 skips 2 more, and 17 skips 1 plus the
      // padding byte. The size check above keeps the subtraction from wrapping.
      in.seekg(size - 16 + (size & 1u), std::ios::cur);
    } else if (std::memcmp(header.data(), "data", 4) == 0) {
      if (byteRate == 0) return std::nullopt;  // data before its format
      // The declared size is used, not the bytes present: 176400 bytes at 88200 a second give 2.0.
      return static_cast<double>(size) / byteRate;
    } else {
      in.seekg(static_cast<std::streamoff>(size) + (size & 1u), std::ios::cur);  // chunks are padded to even sizes
    }
    if (!in) return std::nullopt;
  }
}

// Ogg Vorbis: the sample rate is in the identification header of the first
// page; the last page's granule position is the total number of samples.
std::optional<double> oggVorbisSeconds(std::ifstream& in) {
  in.seekg(0);
  std::array<unsigned char, 27> page{};
  if (!readExactly(in, page.data(), page.size())) return std::nullopt;
  // Byte 26 counts the entries of the segment table, which must be read past to reach the first
  // packet.
  std::vector<unsigned char> segments(page[26]);
  if (!readExactly(in, segments.data(), segments.size())) return std::nullopt;
  std::array<unsigned char, 16> id{};
  if (!readExactly(in, id.data(), id.size())) return std::nullopt;
  if (id[0] != 1 || std::memcmp(id.data() + 1, "vorbis", 6) != 0) return std::nullopt;
  const std::uint32_t rate = le32(id.data() + 12);
  if (rate == 0) return std::nullopt;

  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // An Ogg page is at most 65307 bytes, so this much tail can hold the whole last page.
  const std::streamoff tail = std::min<std::streamoff>(size, 65536);
  std::vector<unsigned char> end(static_cast<std::size_t>(tail));
  in.seekg(size - tail);
  if (!readExactly(in, end.data(), end.size())) return std::nullopt;
  if (end.size() < 14) return std::nullopt;
  // The granule's last byte is at `at` + 13, so the first candidate is size - 14. Testing before
  // the decrement lets the unsigned index reach 0 and then stop.
  for (std::size_t at = end.size() - 13; at-- > 0;) {  // the last page that fits
    if (std::memcmp(end.data() + at, "OggS", 4) != 0) continue;
    std::uint64_t granule = 0;
    // Stored low byte first, so it is put together from the highest byte down; 96000 samples at a
    // rate of 48000 give 2.0 seconds.
    for (int i = 7; i >= 0; --i) granule = granule << 8 | end[at + 6 + static_cast<std::size_t>(i)];
    return static_cast<double>(granule) / rate;
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> readClipSeconds(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::array<unsigned char, 12> magic{};
  if (!readExactly(in, magic.data(), magic.size())) return std::nullopt;
  if (std::memcmp(magic.data(), "RIFF", 4) == 0 && std::memcmp(magic.data() + 8, "WAVE", 4) == 0) {
    return wavSeconds(in);
  }
  if (std::memcmp(magic.data(), "OggS", 4) == 0) return oggVorbisSeconds(in);
  return std::nullopt;
}

}  // namespace engine::audio
