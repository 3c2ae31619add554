/*
 * Picks the data folder from the command line first and the environment second. It only builds a
 * path and creates nothing on disk.
 */
#include "engine/platform/DataFolder.h"

#include <cstdlib>

namespace engine {
namespace {

constexpr std::string_view kFolderName = "ginrummy";
constexpr std::string_view kOption = "--data-dir";

bool isSet(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

std::filesystem::path dataFolderFor(const char* xdgDataHome, const char* home) {
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (isSet(xdgDataHome) && xdgDataHome[0] == '/') return std::filesystem::path(xdgDataHome) / kFolderName;
  if (isSet(home)) return std::filesystem::path(home) / ".local" / "share" / kFolderName;
  // With neither variable usable, the folder lies in the working directory.
  return std::filesystem::path(".") / kFolderName;
}

std::filesystem::path defaultDataFolder() { return dataFolderFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

std::filesystem::path dataFolderFromArguments(const std::vector<std::string_view>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // The first match wins. As the last argument, the bare option has no value and is passed over.
    if (argument == kOption && i + 1 < arguments.size()) return std::filesystem::path(arguments[i + 1]);
    // The '=' must follow at once, so "--data-directory=x" does not match, while
    // "--data-dir=/tmp/x" yields "/tmp/x".
    if (argument.starts_with(kOption) && argument.size() > kOption.size() && argument[kOption.size()] == '=') {
      return std::filesystem::path(argument.substr(kOption.size() + 1));
    }
  }
  return defaultDataFolder();
}

}  // namespace engine
