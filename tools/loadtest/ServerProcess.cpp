/*
 * Runs the server as a child process and reads process and machine figures from /proc. The
 * constructor forks, executes the binary and waits for the line on its standard output that tells
 * the port. stop() ends and reaps the child, and the destructor calls it too, so an earlier stop()
 * does no harm. The reading functions take a pid and keep no state; the server's figures have to
 * be read before stop(), since its /proc entries go once it is reaped.
 */
#include "tools/loadtest/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace loadtest {

ServerProcess::ServerProcess(const std::string& binary, const std::filesystem::path& workFolder,
                             const std::vector<std::string>& extraArguments) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  const std::string logPath = (workFolder / "server.log").string();
  const std::string dataDir = (workFolder / "data").string();
  mPid = fork();
  if (mPid < 0) throw std::runtime_error("fork failed");
  if (mPid == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (log >= 0) dup2(log, STDERR_FILENO);
    close(out[0]);
    // Port 0 lets the system pick a free port, which is why the parent has to read the real one
    // from the output.
    std::vector<std::string> args{binary, "--listen", "127.0.0.1:0", "--data-dir", dataDir};
    args.insert(args.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    // Reached when execv failed. _exit skips the exit handlers and stream buffers copied from the
    // parent; the pipe then closes and the parent throws on the missing address.
    _exit(127);
  }
  // The parent must drop its copy of the write end, or a server that dies early would not show as
  // end of file and the wait would last the full 15 seconds.
  close(out[1]);
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    // The short timeout brings the loop back to its deadline check while the server is silent.
    if (poll(&p, 1, 100) <= 0) continue;
    char c;
    if (read(out[0], &c, 1) != 1) break;
    if (c == '\n') break;
    line += c;
  }
  close(out[0]);
  const auto colon = line.rfind(':');
  if (line.find("listening on 127.0.0.1:") == std::string::npos || colon == std::string::npos) {
    throw std::runtime_error("ginrummy-server did not report its address (got \"" + line + "\"; see " + logPath + ")");
  }
  mPort = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
}

int ServerProcess::stop() {
  // A second call must not signal or wait again, since the pid may belong to another process once
  // it is reaped.
  if (mStopped || mPid <= 0) return -1;
  mStopped = true;
  kill(mPid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // waitpid gives 0 while the server still runs. An end by a signal has no exit code and counts
    // as -1.
    if (waitpid(mPid, &status, WNOHANG) == mPid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // SIGKILL cannot be caught or ignored, so the wait without a time limit is acceptable here.
  kill(mPid, SIGKILL);
  waitpid(mPid, nullptr, 0);
  return -1;
}

ServerProcess::~ServerProcess() { stop(); }

ProcessFigures readProcessFigures(pid_t pid) {
  ProcessFigures figures;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  // Reads word by word and takes the number after a known label. For a process that is gone
  // nothing is read and the figures stay 0.
  while (status >> key) {
    if (key == "VmRSS:") status >> figures.residentKiB;
    if (key == "VmHWM:") status >> figures.peakResidentKiB;
    if (key == "Threads:") status >> figures.threads;
  }
  std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
  // The program's name stands in parentheses and may itself hold spaces or brackets, so fields are
  // counted from the last ')'. Two characters further starts field 3, the state.
  const auto close = stat.rfind(')');
  if (close != std::string::npos) {
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) utime = std::stod(field);
      if (i == 15) stime = std::stod(field);
    }
    // Both times are in clock ticks: at 100 ticks a second, 250 user and 50 system ticks make 3.0
    // seconds.
    figures.cpuSeconds = (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  return figures;
}

int countOpenFiles(pid_t pid) {
  std::error_code error;
  std::filesystem::directory_iterator entries("/proc/" + std::to_string(pid) + "/fd", error);
  if (error) return -1;
  int count = 0;
  for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) return -1;
    ++count;
  }
  return count;
}

std::uint64_t openFileLimitOf(pid_t pid) {
  std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
  std::string line;
  const std::string key = "Max open files";
  while (std::getline(limits, line)) {
    // The row holds the soft limit first, then the hard one. The word "unlimited" does not parse
    // as a number and so ends in 0 as well.
    if (line.rfind(key, 0) != 0) continue;
    std::istringstream fields(line.substr(key.size()));
    std::uint64_t soft = 0;
    if (fields >> soft) return soft;
  }
  return 0;
}

MachineTicks readMachineTicks() {
  std::ifstream stat("/proc/stat");
  std::string cpu;
  stat >> cpu;
  MachineTicks ticks;
  if (cpu != "cpu") return ticks;
  // user nice system idle iowait irq softirq steal
  std::uint64_t field[8] = {};
  for (auto& value : field) stat >> value;
  for (const auto value : field) ticks.total += value;
  // Fields 3 and 4 are idle and waiting for I/O: with a total of 1000, 700 idle and 100 waiting,
  // 200 are busy.
  ticks.busy = ticks.total - field[3] - field[4];
  return ticks;
}

std::uint64_t raiseOpenFileLimit(std::uint64_t wanted) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur >= wanted) return limit.rlim_cur;
  // The hard limit is kept or raised, not lowered; raising it needs privilege. Without that, a
  // process with a hard limit of 4096 that wants 15,064 falls back to 4096 below, so callers must
  // compare the result with what they wanted.
  rlimit raised{static_cast<rlim_t>(wanted), std::max<rlim_t>(limit.rlim_max, static_cast<rlim_t>(wanted))};
  if (setrlimit(RLIMIT_NOFILE, &raised) != 0) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  getrlimit(RLIMIT_NOFILE, &limit);
  return limit.rlim_cur;
}

}  // namespace loadtest
