#pragma once
// Mono 16-bit PCM WAV files.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// Samples in [-1, 1]; anything beyond is clamped.
std::vector<uint8_t> encodeWav(const std::vector<float>& samples, int sampleRate);

// Writes the bytes to `file`, creating its folder; false with `error` set on failure.
bool writeFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace assetgen
