#include "online/LocalServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace online {

namespace fs = std::filesystem;

bool isListening(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On loopback a refused connection is answered at once.
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

fs::path findServerProgram(const fs::path& gameProgram) {
  std::error_code error;
  const fs::path folder = gameProgram.parent_path();
  if (!gameProgram.empty()) {
    // Installed side by side, or the build tree (game/app/ginrummy, server/ginrummy-server).
    for (const fs::path& candidate : {folder / "ginrummy-server", folder / ".." / ".." / "server" / "ginrummy-server"})
      if (fs::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0)
        return fs::weakly_canonical(candidate, error);
  }
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  // Walks the colon-separated entries in order and skips empty ones: "/usr/bin::/bin" tries
  // /usr/bin and then /bin.
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    if (entry.empty()) continue;
    const fs::path candidate = fs::path(entry) / "ginrummy-server";
    if (fs::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

namespace {

std::string urlFor(std::uint16_t port) { return "ws://127.0.0.1:" + std::to_string(port); }

// Starts the server detached (its own session, reparented once the
// intermediate child exits) with its standard output on `outFd` and its
// standard error in `logFd`. Returns false when the fork failed.
bool spawnDetached(const std::vector<std::string>& argv, int outFd, int logFd) {
  // Built before the fork because allocating memory is not async-signal-safe in the child of a
  // threaded process. The pointers refer to the strings in argv, which must stay alive until exec.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // Only async-signal-safe calls from here to exec.
    ::setsid();
    // The intermediate child exits at once, so the server is adopted by another process and the
    // game never has to reap it. Not being the session leader, the server also cannot acquire a
    // controlling terminal.
    const pid_t server = ::fork();
    if (server != 0) ::_exit(server < 0 ? 1 : 0);
    ::dup2(outFd, STDOUT_FILENO);
    // A descriptor made by dup2 does not carry close-on-exec, so it survives the exec while the
    // originals close. Without a log file, standard error stays as inherited.
    if (logFd >= 0) ::dup2(logFd, STDERR_FILENO);
    const int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
    // The game stops reading after the listening line; later writes must not kill the server.
    ::signal(SIGPIPE, SIG_IGN);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  // Reaps the intermediate child, which would otherwise remain a zombie. Its status is not
  // examined: if the second fork failed, the caller sees the pipe end without a listening line.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

// Reads the child's standard output until the "listening" line, its end,
// or the deadline.
bool awaitListeningLine(int fd, std::chrono::steady_clock::time_point deadline) {
  std::string seen;
  char buffer[512];
  while (true) {
    // Recomputed on every pass, so signals and partial output cannot stretch the wait beyond the
    // deadline.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, int(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    seen.append(buffer, size_t(n));
    // The line may arrive in pieces, such as "listen" and then "ing on", so the search covers
    // everything read so far.
    if (seen.find("listening on") != std::string::npos && seen.find('\n') != std::string::npos) return true;
  }
}

}  // namespace

LocalServerResult ensureLocalServer(const LocalServerPlan& plan) {
  LocalServerResult result;
  if (isListening(plan.port)) {
    result.url = urlFor(plan.port);
    return result;
  }
  if (plan.program.empty()) {
    result.error = "no ginrummy-server to start";
    return result;
  }
  std::error_code ignored;
  fs::create_directories(plan.dataFolder, ignored);
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    result.error = "cannot make a pipe for the server";
    return result;
  }
  const int logFd = ::open((plan.dataFolder / "server.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  const std::vector<std::string> argv{plan.program.string(), "--listen", "127.0.0.1:" + std::to_string(plan.port),
                                      "--data-dir", plan.dataFolder.string(), "--exit-when-idle",
                                      std::to_string(plan.idleExitSeconds),
                                      // The social login of the game on this machine signs in at the stand-in.
                                      "--dev-social"};
  const auto deadline = std::chrono::steady_clock::now() + plan.startTimeout;
  const bool spawned = spawnDetached(argv, pipeFds[1], logFd);
  ::close(pipeFds[1]);
  if (logFd >= 0) ::close(logFd);
  const bool heard = spawned && awaitListeningLine(pipeFds[0], deadline);
  ::close(pipeFds[0]);
  // Another game may have started one at the same moment: ours then could
  // not listen, theirs does.
  if (heard || isListening(plan.port)) {
    result.url = urlFor(plan.port);
    result.started = heard;
    if (heard) engine::log::message("started ginrummy-server on 127.0.0.1:" + std::to_string(plan.port));
    return result;
  }
  result.error = spawned ? "ginrummy-server did not start (see " + (plan.dataFolder / "server.log").string() + ")"
                         : "cannot start ginrummy-server";
  return result;
}

// The flag is cleared before the join, so an answer posted by the finishing thread is dropped when
// the queue runs it. The posted callback shares ownership of the flag and can read it after this
// object is gone. It is a plain bool, so destruction and the queue's callbacks belong on the same
// thread.
LocalServerStarter::~LocalServerStarter() {
  *mAlive = false;
  if (mThread.joinable()) mThread.join();
}

void LocalServerStarter::start(const LocalServerPlan& plan, std::function<void(const LocalServerResult&)> done) {
  // Assigning to a thread that is still joinable would terminate the program. A second start
  // therefore blocks until the first has finished, and the first answer is still delivered.
  if (mThread.joinable()) mThread.join();
  mThread = std::thread([this, plan, done = std::move(done), alive = mAlive]() mutable {
    LocalServerResult result = ensureLocalServer(plan);
    mQueue.post([alive, done = std::move(done), result = std::move(result)] {
      if (*alive && done) done(result);
    });
  });
}

}  // namespace online
