#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

// Where the game keeps its data: the folder given by --data-dir, else
// $XDG_DATA_HOME/ginrummy, else ~/.local/share/ginrummy.

namespace engine {

// Pure form, for tests: either variable may be null or empty.
std::filesystem::path dataFolderFor(const char* xdgDataHome, const char* home);

std::filesystem::path defaultDataFolder();

// Accepts "--data-dir PATH" and "--data-dir=PATH".
std::filesystem::path dataFolderFromArguments(const std::vector<std::string_view>& arguments);

}  // namespace engine
