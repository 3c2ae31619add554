/*
 * Settles which database to use: a given address wins, otherwise it is an SQLite file in the given
 * or default folder.
 */
#include "server/backend/BackendOptions.h"

#include <cstdlib>

namespace server::backend {

std::filesystem::path defaultDataDir() {
  // A variable set to empty text counts as unset, so the next choice is tried.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "ginrummy";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "ginrummy";
  }
  return std::filesystem::path("ginrummy-data");
}

std::string resolvedDatabaseUrl(const BackendOptions& options) {
  if (!options.databaseUrl.empty()) return options.databaseUrl;
  const auto folder = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
  return "sqlite:" + (folder / "backend.sqlite3").string();
}

}  // namespace server::backend
