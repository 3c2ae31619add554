/*
 * Holds both ends of a worker process: runWorker() is the child's life, WorkerGroup the tool's
 * handle on it. The constructor starts the child and a reader thread, which turns the child's
 * output into progress counters and, at the end, the stored report. Commands go the other way,
 * startTurns() before finish(). finish() joins the reader before it touches the report, and that
 * join is what makes the unlocked report members readable. Text lines and the binary report share
 * one pipe, so their order on it matters.
 */
#include "tools/loadtest/WorkerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <boost/asio/ssl.hpp>

#include "tools/loadtest/ServerProcess.h"

namespace loadtest {

namespace {

// A pipe may take just part of a large block, so the rest is written in further rounds; a signal
// in between is no failure.
bool writeAll(int fd, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

std::string joined(const std::vector<std::uint16_t>& ports) {
  std::string out;
  for (const auto port : ports) {
    if (!out.empty()) out += ',';
    out += std::to_string(port);
  }
  return out;
}

}  // namespace

// parseOptions() in main.cpp reads these back, so names, list formats and ranges must agree: it
// refuses a --ramp under 100, for example, and the worker would then end without a report. Rooms
// 500 to 749 travel as "500,250".
std::vector<std::string> workerArguments(const WorkerSettings& settings) {
  std::vector<std::string> args{"--worker",
                                "--worker-nodes",
                                joined(settings.nodePorts),
                                "--worker-rooms",
                                std::to_string(settings.firstRoom) + "," + std::to_string(settings.rooms),
                                "--threads",
                                std::to_string(settings.threads),
                                "--ramp",
                                std::to_string(settings.rampPerSecond),
                                "--turn-ms",
                                std::to_string(settings.turnMillis)};
  if (!settings.trustedCertificate.empty()) {
    args.insert(args.end(), {"--worker-trust", settings.trustedCertificate});
  }
  return args;
}

int runWorker(const WorkerSettings& settings) {
  // With the signal ignored, a write to a tool that is gone returns an error and the worker can
  // end with an exit code.
  signal(SIGPIPE, SIG_IGN);
  // Two clients sit in each room, each with its own socket: 7,500 rooms ask for 15,064 files.
  const auto wanted = static_cast<std::uint64_t>(settings.rooms) * 2 + 64;
  if (raiseOpenFileLimit(wanted) < wanted) {
    std::fprintf(stderr, "ginrummy-loadtest worker: the open-file limit is below the %llu its clients need\n",
                 static_cast<unsigned long long>(wanted));
    return 3;
  }
  // Declared before the group, so it is destroyed after it: the run settings carry just a pointer
  // to this context.
  std::optional<boost::asio::ssl::context> tls;
  if (!settings.trustedCertificate.empty()) {
    tls.emplace(boost::asio::ssl::context::tls_client);
    tls->load_verify_file(settings.trustedCertificate);
    tls->set_verify_mode(boost::asio::ssl::verify_peer);
  }
  RunSettings run;
  run.clients = settings.rooms * 2;
  run.threads = settings.threads;
  run.rampPerSecond = settings.rampPerSecond;
  run.turnInterval = std::chrono::milliseconds(settings.turnMillis);
  run.tls = tls ? &*tls : nullptr;
  std::vector<boost::asio::ip::tcp::endpoint> nodes;
  for (const auto port : settings.nodePorts) nodes.emplace_back(boost::asio::ip::make_address("127.0.0.1"), port);

  LocalGroup group(run, nodes, settings.firstRoom, settings.rooms);
  std::mutex output;
  std::atomic<bool> reporting{true};
  std::thread progress([&] {
    while (reporting.load()) {
      const GroupProgress now = group.progress();
      {
        std::lock_guard lock(output);
        writeAll(STDOUT_FILENO, "progress " + std::to_string(now.connected) + " " + std::to_string(now.seated) + " " +
                                    std::to_string(now.failures) + "\n");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  std::string line;
  bool stopped = false;
  // Blocks until a command comes. Unknown words are skipped; end of input leaves `stopped` false,
  // which tells a lost tool from a regular stop.
  while (!stopped && std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "turns") {
      Window window;
      words >> window.from >> window.until;
      group.startTurns(window);
    } else if (word == "stop") {
      stopped = true;
    }
  }
  reporting = false;
  // The progress thread must be over before the report starts: a progress line behind "report N"
  // would be taken for the first of its N bytes. The join can wait out one 200 ms sleep.
  progress.join();
  if (!stopped) return 1;  // the tool is gone
  const std::string block = encode(group.finish());
  std::lock_guard lock(output);
  // The size goes ahead because the block is binary and may contain newlines, so the reader cannot
  // look for its end.
  return writeAll(STDOUT_FILENO, "report " + std::to_string(block.size()) + "\n") && writeAll(STDOUT_FILENO, block) ? 0
                                                                                                                    : 1;
}

WorkerGroup::WorkerGroup(const std::string& program, const WorkerSettings& settings)
    : mNodes(settings.nodePorts.size()) {
  int toWorker[2], fromWorker[2];
  // Close-on-exec keeps these ends out of other programs the tool starts. A stray copy of the
  // write end would hold the worker's input open after the tool is gone. The copies dup2 makes
  // below lose the flag, so the worker keeps its input and output.
  if (pipe2(toWorker, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (pipe2(fromWorker, O_CLOEXEC) != 0) {
    close(toWorker[0]);
    close(toWorker[1]);
    throw std::runtime_error("pipe failed");
  }
  std::vector<std::string> args{program};
  const auto rest = workerArguments(settings);
  args.insert(args.end(), rest.begin(), rest.end());
  // Built before the fork: other threads may run by now, such as earlier workers' readers, and a
  // child that allocates could hang on a lock one of them held. The pointers lead into `args`,
  // which must stay unchanged until execv.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  mPid = fork();
  if (mPid < 0) throw std::runtime_error("fork failed");
  if (mPid == 0) {
    dup2(toWorker[0], STDIN_FILENO);
    dup2(fromWorker[1], STDOUT_FILENO);
    // Nothing else of the tool's (other workers' pipes, sockets) goes along.
    if (syscall(SYS_close_range, 3u, ~0u, 0u) != 0) {
      // Slower way for a kernel that does not know close_range.
      for (int fd = 3; fd < 65536; ++fd) close(fd);
    }
    // The kernel kills the worker when the thread that forked it ends, so this constructor has to
    // run on a thread that outlasts the worker.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the tool died before the line above took effect, no signal would come; a changed parent
    // pid shows that case.
    if (getppid() != parent) _exit(0);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // The tool must give up the child's ends; while it held the output's write end itself, the
  // reader would never see end of file.
  close(toWorker[0]);
  close(fromWorker[1]);
  mToWorker = toWorker[1];
  mFromWorker = fromWorker[0];
  // Started last, because the thread reads mFromWorker at once.
  mReader = std::thread([this] { readOutput(); });
}

// A reader still joinable means finish() did not get as far as its join. Killing the worker closes
// its output, which frees the reader from its blocking read; the descriptors are closed after
// that.
WorkerGroup::~WorkerGroup() {
  if (mReader.joinable()) {
    kill(mPid, SIGKILL);
    mReader.join();
  }
  reap();
}

// The counters are loaded one by one, so a reading may mix two progress lines. `mEnded` also turns
// true after a regular report, not just after a crash.
GroupProgress WorkerGroup::progress() const {
  return {mConnected.load(), mSeated.load(), mFailures.load(), mEnded.load()};
}

void WorkerGroup::readOutput() {
  std::string pending;
  char buffer[1 << 16];
  std::size_t reportSize = 0;
  bool inReport = false;
  for (;;) {
    const ssize_t n = ::read(mFromWorker, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    // One read may bring several lines and part of the report. From "progress 10 8 0", "report 5"
    // and then "abc", both lines are handled, and "abc" stays in `pending` until two more bytes
    // arrive.
    for (;;) {
      if (inReport) {
        if (pending.size() < reportSize) break;
        mReport = pending.substr(0, reportSize);
        pending.erase(0, reportSize);
        mHasReport = true;
        inReport = false;
        continue;
      }
      const auto end = pending.find('\n');
      if (end == std::string::npos) break;
      std::istringstream words(pending.substr(0, end));
      pending.erase(0, end + 1);
      std::string word;
      words >> word;
      if (word == "progress") {
        int connected = 0, seated = 0, failures = 0;
        words >> connected >> seated >> failures;
        mConnected = connected;
        mSeated = seated;
        mFailures = failures;
      } else if (word == "report") {
        words >> reportSize;
        inReport = true;
      }
    }
  }
  mEnded = true;
}

void WorkerGroup::command(const std::string& line) {
  if (!writeAll(mToWorker, line + "\n")) throw std::runtime_error("a client process is gone");
}

void WorkerGroup::startTurns(Window window) {
  command("turns " + std::to_string(window.from) + " " + std::to_string(window.until));
}

// To be called once: afterwards the pipes are closed and command() would throw. If the stop
// command fails, the reader is still running and the destructor cleans up.
GroupResult WorkerGroup::finish() {
  command("stop");
  mReader.join();
  reap();
  if (!mHasReport) throw std::runtime_error("a client process ended without its report");
  GroupResult result = decode(mReport);
  // Results are merged by node index, so a report with another node count could not be matched to
  // the run's list.
  if (result.nodes.size() != mNodes) throw std::runtime_error("a client process reported other nodes");
  return result;
}

// After the reader has ended.
void WorkerGroup::reap() {
  // Closing the command pipe before the wait gives a worker still reading commands its end of
  // input, so it can exit. Resetting the descriptors and setting `mReaped` lets finish() and the
  // destructor both call this.
  if (mToWorker >= 0) close(mToWorker);
  if (mFromWorker >= 0) close(mFromWorker);
  mToWorker = mFromWorker = -1;
  if (mPid > 0 && !mReaped) waitpid(mPid, nullptr, 0);
  mReaped = true;
}

}  // namespace loadtest
