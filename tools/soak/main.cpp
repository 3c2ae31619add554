// ginrummy-soak: fault runs that take longer than a test and print their
// figures (run by hand, not by make test).
//   ginrummy-soak store-kill [--rounds N] [--seed S]
//   ginrummy-soak server-disk --server PATH      (root: mounts a small tmpfs)
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/soak/ServerDisk.h"
#include "tools/soak/StoreKill.h"

namespace {

// mkdtemp replaces the X's in place, hence the writable array, and creates a new folder with a
// unique name. The caller has to remove it.
std::filesystem::path makeWorkFolder() {
  char folderTemplate[] = "/tmp/ginrummy-soak-XXXXXX";
  if (!mkdtemp(folderTemplate)) throw std::runtime_error("mkdtemp failed");
  return folderTemplate;
}

int storeKill(int rounds, std::uint64_t seed) {
  const auto folder = makeWorkFolder();
  const auto f = soak::runStoreKill(folder / "store", rounds, seed);
  std::printf(
      "store-kill: %d kills during saves, %llu saves acknowledged; store unreadable after a kill: %d; "
      "acknowledged counter lost: %d; the save in flight kept: %d; files left beside the store: %d\n",
      f.rounds, static_cast<unsigned long long>(f.acknowledgedSaves), f.unreadable, f.lostAcknowledged,
      f.heldUnacknowledged, f.leftoverFiles);
  // The error_code overload keeps a failed clean-up from throwing and hiding the result.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  // heldUnacknowledged does not affect the verdict, since a save in flight may end either way. One
  // file left beside the store is tolerated.
  return f.unreadable == 0 && f.lostAcknowledged == 0 && f.leftoverFiles <= 1 ? 0 : 1;
}

int serverDisk(const std::string& server) {
  const auto folder = makeWorkFolder();
  const auto f = soak::runServerDisk(server, folder);
  std::error_code ignored;
  // A skipped run returns 2, so a script can tell it from a failed one, which returns 1. The
  // folder still has to go, because the mount point is created before the root check.
  if (!f.ran) {
    std::printf("server-disk: skipped: %s\n", f.skipped.c_str());
    std::filesystem::remove_all(folder, ignored);
    return 2;
  }
  std::printf(
      "server-disk: %d writes acknowledged before the disk was full; while full: %d answered 1123, %d other "
      "failures, reads %s, relay %s; %d call(s) until writes succeeded again once space returned, then %d "
      "acknowledged; after a restart %d acknowledged write(s) missing; server exit code %d\n",
      f.acknowledgedBeforeFull, f.refusedWhileFull, f.otherFailuresWhileFull, f.readsWhileFull ? "served" : "FAILED",
      f.relayWhileFull ? "served" : "FAILED", f.callsUntilRecovered, f.acknowledgedAfter, f.lostAfterRestart,
      f.serverExitCode);
  std::filesystem::remove_all(folder, ignored);
  // At least one refusal is required, otherwise the disk never filled and the run proved nothing.
  // All 20 writes after recovery must succeed. The server's exit code and the number of calls
  // until recovery are printed but not judged.
  const bool ok = f.refusedWhileFull > 0 && f.otherFailuresWhileFull == 0 && f.readsWhileFull && f.relayWhileFull &&
                  f.acknowledgedAfter == 20 && f.lostAfterRestart == 0;
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"ginrummy-soak: fault runs with their figures"};
  // Exactly one subcommand is required, so when store-kill was not chosen below, server-disk was.
  app.require_subcommand(1);
  int rounds = 500;
  std::uint64_t seed = 1;
  auto* kill = app.add_subcommand("store-kill", "SIGKILL the key-value store at random moments while it saves");
  kill->add_option("--rounds", rounds, "kills (default 500)")->check(CLI::Range(1, 1'000'000));
  kill->add_option("--seed", seed, "the kill delays' seed");
  std::string server;
  auto* disk = app.add_subcommand("server-disk", "the server's data folder on a file system that runs full");
  disk->add_option("--server", server, "the ginrummy-server program")->required()->check(CLI::ExistingFile);
  // Returns from main by itself on bad arguments or a help request, so the code below sees only
  // checked options.
  CLI11_PARSE(app, argc, argv);
  try {
    if (*kill) return storeKill(rounds, seed);
    return serverDisk(server);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ginrummy-soak: %s\n", e.what());
    // Exceptions such as a failed fork or login end here with 3, apart from the verdicts 0 and 1
    // and the skip code 2.
    return 3;
  }
}
