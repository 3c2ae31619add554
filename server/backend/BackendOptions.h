#pragma once
// Where the backend keeps its data, as the server program and the admin
// command are told it:
//   --db URL        "postgresql://..." or "sqlite:PATH" (default: an SQLite
//                   file "backend.sqlite3" in the data folder)
//   --data-dir DIR  the data folder (default $XDG_DATA_HOME/ginrummy)
//   --dev-social    also serve the social-network stand-in under /social/
#include <filesystem>
#include <string>

namespace server::backend {

struct BackendOptions {
  std::string databaseUrl;
  std::filesystem::path dataDir;
  bool devSocial = false;
};

std::filesystem::path defaultDataDir();
std::string resolvedDatabaseUrl(const BackendOptions& options);

}  // namespace server::backend
