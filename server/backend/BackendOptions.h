#pragma once
// The backend's command-line options, shared by the server program and the
// admin command:
//   --db URL        "postgresql://..." or "sqlite:PATH" (default: an SQLite
//                   file "backend.sqlite3" in the data folder)
//   --data-dir DIR  the data folder (default $XDG_DATA_HOME/ginrummy)
//   --dev-social    also serve the social-network stand-in under /social/
#include <filesystem>
#include <string>
#include <vector>

namespace server::backend {

struct BackendOptions {
  std::string databaseUrl;
  std::filesystem::path dataDir;
  bool devSocial = false;
};

std::filesystem::path defaultDataDir();
std::string resolvedDatabaseUrl(const BackendOptions& options);

// Reads one of the options above at args[index]: returns how many arguments
// it used (0 when args[index] is not one of them, -1 with `error` set when
// its value is missing).
int takeBackendOption(const std::vector<std::string>& args, std::size_t index, BackendOptions& options,
                      std::string& error);

}  // namespace server::backend
