#include "server/backend/BackendOptions.h"

#include <cstdlib>

namespace server::backend {

std::filesystem::path defaultDataDir() {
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

int takeBackendOption(const std::vector<std::string>& args, std::size_t index, BackendOptions& options,
                      std::string& error) {
  const std::string& arg = args[index];
  if (arg == "--dev-social") {
    options.devSocial = true;
    return 1;
  }
  if (arg != "--db" && arg != "--data-dir") return 0;
  if (index + 1 >= args.size() || args[index + 1].empty()) {
    error = arg + " needs a value";
    return -1;
  }
  if (arg == "--db") {
    options.databaseUrl = args[index + 1];
  } else {
    options.dataDir = args[index + 1];
  }
  return 2;
}

}  // namespace server::backend
