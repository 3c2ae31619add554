#pragma once
// The ginrummy-server under test, started as a child process on a free
// loopback port; its memory and CPU time are read from /proc.
#include <sys/types.h>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace loadtest {

class ServerProcess {
 public:
  // Throws std::runtime_error when the server does not report its address.
  // `extraArguments` follow the tool's own (e.g. the TLS files).
  ServerProcess(const std::string& binary, const std::filesystem::path& workFolder,
                const std::vector<std::string>& extraArguments = {});
  ~ServerProcess();  // SIGTERM, then SIGKILL if it does not exit in 5 s

  std::uint16_t port() const { return mPort; }
  pid_t pid() const { return mPid; }
  // Exit code after a clean SIGTERM, or -1.
  int stop();

 private:
  pid_t mPid = -1;
  std::uint16_t mPort = 0;
  bool mStopped = false;
};

struct ProcessFigures {
  std::uint64_t residentKiB = 0;      // VmRSS
  std::uint64_t peakResidentKiB = 0;  // VmHWM
  double cpuSeconds = 0;              // user + system
  int threads = 0;
};

ProcessFigures readProcessFigures(pid_t pid);

// The files a process holds open now, and the most it may (its soft limit);
// -1 and 0 when they cannot be read.
int countOpenFiles(pid_t pid);
std::uint64_t openFileLimitOf(pid_t pid);

// The machine's CPU time so far, all cores together (/proc/stat), in clock
// ticks: busy and total; the busy share between two readings tells how much
// else was running beside the run.
struct MachineTicks {
  std::uint64_t busy = 0;
  std::uint64_t total = 0;
};
MachineTicks readMachineTicks();

// Raises this process's open-file limit towards `wanted`; returns the result.
std::uint64_t raiseOpenFileLimit(std::uint64_t wanted);

}  // namespace loadtest
