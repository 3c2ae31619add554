/*
 * Encodes float samples as WAV bytes in memory and writes byte buffers to disk. encodeWav puts a
 * 44-byte header before the samples, with all numbers low byte first, while writeFile knows
 * nothing of the format and takes any bytes.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace assetgen {

namespace {

void putU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value & 0xFF));
  out.push_back(uint8_t((value >> 8) & 0xFF));
}

void putU32(std::vector<uint8_t>& out, uint32_t value) {
  putU16(out, value & 0xFFFF);
  putU16(out, value >> 16);
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

}  // namespace

std::vector<uint8_t> encodeWav(const std::vector<float>& samples, int sampleRate) {
  constexpr uint32_t bytesPerSample = 2;
  auto dataSize = uint32_t(samples.size() * bytesPerSample);
  std::vector<uint8_t> out;
  out.reserve(44 + dataSize);
  putTag(out, "RIFF");
  // Counts everything after this field: the 44-byte header less its first 8 bytes, plus the
  // samples.
  putU32(out, 36 + dataSize);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  putU32(out, 16);
  putU16(out, 1);  // PCM
  putU16(out, 1);  // mono
  putU32(out, uint32_t(sampleRate));
  // Bytes per second, then bytes per sample frame; with one channel a frame is one sample.
  putU32(out, uint32_t(sampleRate) * bytesPerSample);
  putU16(out, bytesPerSample);
  putU16(out, 16);
  putTag(out, "data");
  putU32(out, dataSize);
  for (float sample : samples) {
    // Clamping first keeps the value within 16 bits. The scale is symmetric: -1 becomes -32767 and
    // 0.5 becomes 16384.
    auto value = int32_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    putU16(out, uint32_t(uint16_t(int16_t(value))));
  }
  return out;
}

bool writeFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    error = file.parent_path().string() + ": " + ec.message();
    return false;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Closing flushes the buffered bytes, so the check below also catches a failure that only shows
  // then, such as a full disk.
  out.close();
  if (!out) {
    error = file.string() + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace assetgen
