#pragma once
// Everything the generator writes, by path under the asset folder:
// FX/<clip>.wav, music/background.wav, avatars/<name>.png and the house
// advertising creatives under ads/.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// Paths relative to the asset folder, in a fixed order.
std::vector<std::string> assetPaths();

// The bytes of one asset; empty for a path that is not one of ours.
std::vector<uint8_t> makeAsset(const std::string& path);

// Writes every asset under `folder`; false with `error` set on the first failure.
bool writeAssets(const std::filesystem::path& folder, std::string& error);

}  // namespace assetgen
