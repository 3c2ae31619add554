#pragma once
// ginrummy-server with its data folder on a small file system that runs
// full: backend writes are answered 1123 (not success, not a crash) while
// there is no room, reads and the relay go on, writes succeed again once
// space returns, and after a restart every write that was acknowledged is
// there. Needs to mount a tmpfs, so root.
#include <filesystem>
#include <string>

namespace soak {

struct ServerDiskFigures {
  bool ran = false;
  std::string skipped;  // why not, when it did not run
  int acknowledgedBeforeFull = 0;
  int refusedWhileFull = 0;  // answered 1123
  int otherFailuresWhileFull = 0;
  bool readsWhileFull = false;
  bool relayWhileFull = false;
  int callsUntilRecovered = 0;  // after space returned
  int acknowledgedAfter = 0;
  int lostAfterRestart = 0;  // acknowledged writes missing after the restart
  int serverExitCode = -1;
};

ServerDiskFigures runServerDisk(const std::string& serverProgram, const std::filesystem::path& workFolder);

}  // namespace soak
