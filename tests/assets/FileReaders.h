#pragma once
// Independent readers of the generated files, written from the file formats
// rather than from the generator, so a fault in either one shows.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assettest {

std::vector<uint8_t> readBytes(const std::filesystem::path& file);

struct Wav {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::vector<int16_t> samples;
  std::string error;  // empty when the file is sound

  double seconds() const { return sampleRate ? double(samples.size()) / sampleRate : 0.0; }
};

Wav readWav(const std::vector<uint8_t>& bytes);

struct Png {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  std::string error;
};

// Reads 8-bit RGBA PNGs, checking every chunk's CRC and every filter type.
Png readPng(const std::vector<uint8_t>& bytes);

}  // namespace assettest
