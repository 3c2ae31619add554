#pragma once
// Where the ad service finds its pictures and the house catalogue: the
// folder named by GINRUMMY_ADS_MEDIA, else "assets/ads" beside the program,
// else the build's generated assets.
#include <filesystem>

namespace server::ads {

std::filesystem::path defaultMediaDir(const char* environmentValue, const std::filesystem::path& programFile);

}  // namespace server::ads
