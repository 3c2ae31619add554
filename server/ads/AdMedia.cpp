/*
 * Picks the media folder from three candidates in turn.
 */
#include "server/ads/AdMedia.h"

namespace server::ads {

namespace fs = std::filesystem;

fs::path defaultMediaDir(const char* environmentValue, const fs::path& programFile) {
  std::error_code error;
  // A set variable wins without a check that the folder exists; an empty one counts as unset.
  if (environmentValue != nullptr && *environmentValue != '\0') return environmentValue;
  if (!programFile.empty()) {
    const fs::path beside = programFile.parent_path() / "assets" / "ads";
    // With the error_code, a failed lookup reads as false and does not throw.
    if (fs::is_directory(beside, error)) return beside;
  }
  return fs::path(GINRUMMY_BUILD_ASSET_DIR) / "ads";
}

}  // namespace server::ads
