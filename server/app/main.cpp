// ginrummy-server: the online services of the game on one port, and the
// operator's commands on the backend's storage ("admin").
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "server/app/AdminProgram.h"
#include "server/app/ServerApp.h"
#include "server/common/Log.h"
#include "server/common/OpenFileLimit.h"
#include "server/storage/OpenStorage.h"

namespace {

// Returned when the command line or the environment does not say enough to start; failures past
// that point return 1.
constexpr int exitUsage = 2;

void printUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: ginrummy-server [options]\n"
               "       ginrummy-server [--data-dir DIR] [--db URL] admin COMMAND ... (admin help lists them)\n%s",
               server::app::optionsHelp().c_str());
}

// The admin command sees the program's data folder and database first, so
// that its own --data-dir or --db (after "admin") win.
int runAdmin(const server::app::ServerOptions& options) {
  // Needs a non-empty options.words, which main() checks before the call. The word "admin" itself
  // is dropped: with the data folder /d, "admin COMMAND" becomes "--data-dir /d COMMAND".
  std::vector<std::string> args{"--data-dir", options.dataDir.string()};
  if (!options.databaseUrl.empty()) args.insert(args.end(), {"--db", options.databaseUrl});
  args.insert(args.end(), options.words.begin() + 1, options.words.end());
  return server::app::runAdminCommand(args, std::cout, std::cerr);
}

// Never the address itself: a PostgreSQL address may carry a password.
std::string describeDatabase(const server::app::ServerOptions& options) {
  if (server::storage::isPostgresUrl(options.databaseUrl)) return "PostgreSQL";
  if (!options.databaseUrl.empty()) return "SQLite " + options.databaseUrl;
  return "SQLite in the data folder";
}

}  // namespace

int main(int argc, char** argv) {
  server::app::ServerOptions options;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const auto parsed = server::app::parseArguments(options, arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "ginrummy-server: %s\n", parsed.error.c_str());
    printUsage(stderr);
    return exitUsage;
  }
  // Answered before the subcommand and the data folder are looked at, so --help works without HOME
  // and creates no folder.
  if (options.help) {
    printUsage(stdout);
    return 0;
  }
  // parseArguments returns the words beside the options and does not store them there, so they are
  // moved over for runAdmin.
  options.words = parsed.words;
  if (!options.words.empty() && options.words.front() != "admin") {
    std::fprintf(stderr, "ginrummy-server: unexpected argument \"%s\"\n", options.words.front().c_str());
    return exitUsage;
  }

  // Runs even when --db names another database, and for admin commands too: dataDir is set and its
  // folder exists from here on.
  if (options.dataDir.empty()) {
    const auto folder = server::app::defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!folder) {
      std::fprintf(stderr, "ginrummy-server: neither XDG_DATA_HOME nor HOME is set; pass --data-dir\n");
      return exitUsage;
    }
    options.dataDir = *folder;
  }
  std::error_code ec;
  // A folder that already exists is no error. Failure is reported through `ec` because this call
  // stands outside the try block below.
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec) {
    std::fprintf(stderr, "ginrummy-server: cannot create the data folder %s: %s\n", options.dataDir.c_str(),
                 ec.message().c_str());
    return 1;
  }
  if (!options.words.empty()) return runAdmin(options);

  // Raised before the server opens any socket; the value returned goes into the log line below and
  // decides nothing here.
  const auto fileLimit = server::raiseOpenFileLimit(65536);
  try {
    server::app::ServerApp app(options);
    // Must come before the address is printed: with port 0 the real port is known only once the
    // socket is bound.
    app.start();
    app.stopOnSignals();
    std::string ioThreads(", ");
    ioThreads.append(std::to_string(app.ioThreadCount())).append(" I/O thread(s)");
    server::log::info("server", "data folder " + options.dataDir.string() + ", backend on " +
                                    describeDatabase(options) + ", open-file limit " + std::to_string(fileLimit) +
                                    ioThreads + (options.tlsCertificate.empty() ? ", in the clear" : ", TLS only") +
                                    (options.devAuth ? ", development chat identities accepted" : "") +
                                    (options.devSocial ? ", social-network stand-in served" : ""));
    // std::endl flushes, so a program reading this line through a pipe gets it before run()
    // blocks.
    std::cout << "ginrummy-server listening on " << app.host() << ":" << app.port() << std::endl;
    app.run();
    server::log::info("server", "stopped");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ginrummy-server: %s\n", e.what());
    return 1;
  }
  return 0;
}
