/*
 * Builds small WAV and Ogg Vorbis files byte by byte for the audio tests, so they need no stored
 * samples. The put helpers append little-endian fields to a byte vector, the two builders assemble
 * whole files from them, and writeFile and writeWav store the result and hand back its path for
 * use in the same expression.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace audiotest {

// Low byte first: 0x1234 is stored as 34 12. Bits above the lowest 16 are dropped.
inline void put16(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

inline void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Copies exactly four characters and no terminator, so tag must point to at least four.
inline void putTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

struct WavShape {
  double seconds = 0.25;
  std::uint32_t rate = 22050;
  bool extraChunkFirst = false;  // an odd-sized "LIST" chunk before the format
  bool dataBeforeFormat = false;
};

// Mono 16-bit PCM: a quiet 440 Hz tone.
inline std::vector<unsigned char> wavBytes(const WavShape& shape) {
  // Rounds down to whole frames: 0.25 s at 22050 Hz gives 5512, not 5512.5.
  const auto frames = static_cast<std::uint32_t>(shape.seconds * shape.rate);
  std::vector<unsigned char> format;
  putTag(format, "fmt ");
  // Counts the fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
  put32(format, 16);
  put16(format, 1);  // PCM
  put16(format, 1);  // mono
  put32(format, shape.rate);
  // Bytes per second, then bytes per frame: one channel of two bytes.
  put32(format, shape.rate * 2);
  put16(format, 2);
  put16(format, 16);
  std::vector<unsigned char> data;
  putTag(data, "data");
  put32(data, frames * 2);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double sample = 0.2 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / shape.rate);
    // Going through int16_t keeps the two's complement bits of negative samples: -2 is stored as
    // FE FF.
    put16(data, static_cast<std::uint32_t>(static_cast<std::int16_t>(sample * 32767)) & 0xFFFF);
  }
  std::vector<unsigned char> body;
  putTag(body, "WAVE");
  if (shape.extraChunkFirst) {
    putTag(body, "LIST");
    // The size leaves out the pad byte, so a reader that steps on by 3 alone lands on the pad
    // instead of the next tag.
    put32(body, 3);
    body.insert(body.end(), {'a', 'b', 'c', 0});  // three bytes and the pad
  }
  const auto& first = shape.dataBeforeFormat ? data : format;
  const auto& second = shape.dataBeforeFormat ? format : data;
  body.insert(body.end(), first.begin(), first.end());
  body.insert(body.end(), second.begin(), second.end());
  std::vector<unsigned char> file;
  putTag(file, "RIFF");
  // Counts everything after this field, the WAVE tag included, so it is the file's length less 8.
  put32(file, static_cast<std::uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// Just the pages our length reader looks at: the Vorbis identification
// header and a last page whose granule position counts the samples.
inline std::vector<unsigned char> oggVorbisHeaderBytes(std::uint32_t rate, std::uint64_t samples) {
  std::vector<unsigned char> file;
  const auto page = [&](std::uint64_t granule, const std::vector<unsigned char>& packet) {
    putTag(file, "OggS");
    file.push_back(0);  // version
    file.push_back(0);  // header type
    put32(file, static_cast<std::uint32_t>(granule));
    put32(file, static_cast<std::uint32_t>(granule >> 32));
    put32(file, 1);  // serial
    put32(file, 0);  // sequence
    put32(file, 0);  // checksum (not read)
    // One segment, whose length is the next byte. A length of 255 would mean the packet continues,
    // so packets must stay shorter; the two below have 30 and 20 bytes.
    file.push_back(1);
    file.push_back(static_cast<unsigned char>(packet.size()));
    file.insert(file.end(), packet.begin(), packet.end());
  };
  std::vector<unsigned char> id = {1, 'v', 'o', 'r', 'b', 'i', 's'};
  put32(id, 0);
  id.push_back(2);
  put32(id, rate);
  put32(id, 0);
  put32(id, 128000);
  put32(id, 0);
  id.push_back(0xB8);
  id.push_back(1);
  page(0, id);
  // The length follows from this page's granule: 88200 samples at 44100 Hz make 2.0 s. The packet
  // itself is only filler.
  page(samples, std::vector<unsigned char>(20, 0));
  return file;
}

inline std::filesystem::path writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the path is returned. The folder must already exist, since a stream does not create one.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

inline std::filesystem::path writeWav(const std::filesystem::path& path, const WavShape& shape = {}) {
  return writeFile(path, wavBytes(shape));
}

}  // namespace audiotest
