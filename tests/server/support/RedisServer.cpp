/*
 * Runs redis-server as a child process and speaks just enough of its protocol to know when it is
 * up. The constructor picks a port and calls start(), which forks, execs and then polls with PING
 * until an answer comes, the child ends or time runs out. A positive mPid names the child that
 * kill(), pause() and resume() signal. mPort stays as the constructor left it, so restart() comes
 * back at the same url().
 */
#include "tests/server/support/RedisServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace servertest {

namespace {

constexpr const char* kProgram = "/usr/bin/redis-server";

// A port nobody listens on now; the kernel hands out another one next.
std::uint16_t freeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed sin_port asks the kernel to choose the port; getsockname then reads the choice
  // back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("no free loopback port for Redis");
  }
  close(fd);
  return ntohs(address.sin_port);
}

// Any failure counts as "not yet", as the caller polls again. The expected reply, "+PONG\r\n", is
// 7 bytes, so the read leaves the 16-byte buffer zero-terminated.
bool answersPing(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  bool ok = false;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const char ping[] = "PING\r\n";
    char answer[16] = {};
    // Without this one-second limit, a server that accepts but never answers would hold the poll
    // past its deadline.
    timeval timeout{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ok = write(fd, ping, sizeof ping - 1) == static_cast<ssize_t>(sizeof ping - 1) && read(fd, answer, 7) > 0 &&
         std::string(answer).starts_with("+PONG");
  }
  close(fd);
  return ok;
}

}  // namespace

RedisServer::RedisServer() {
  if (access(kProgram, X_OK) != 0) {
    throw std::runtime_error(std::string(kProgram) +
                             " is missing: install the Debian package 'redis-server' (scripts/install-deps does)");
  }
  // The free port may be taken by another test's server before Redis binds
  // it: then Redis stops at once, and another port is tried.
  for (int attempt = 1;; ++attempt) {
    mPort = freeLoopbackPort();
    try {
      start();
      return;
    } catch (const std::runtime_error&) {
      // The fifth failure goes to the caller, so at most five ports are tried.
      if (attempt == 5) throw;
    }
  }
}

RedisServer::~RedisServer() { kill(); }

void RedisServer::start() {
  const std::vector<std::string> args{kProgram,
                                      "--port",
                                      std::to_string(mPort),
                                      "--bind",
                                      "127.0.0.1",
                                      "--save",
                                      "",
                                      "--appendonly",
                                      "no",
                                      "--dir",
                                      mFolder.path().string(),
                                      "--protected-mode",
                                      "yes",
                                      "--loglevel",
                                      "warning"};
  std::vector<char*> argv;
  // The pointers lead into the strings of `args`, which must stay unchanged until execv has run.
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const std::string log = (mFolder.path() / "redis.log").string();
  const pid_t parent = getpid();
  mPid = fork();
  if (mPid < 0) throw std::runtime_error("fork failed");
  if (mPid == 0) {
    // Appending keeps the output of earlier attempts and of runs before a restart().
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      close(out);
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after prctl; this catches one that died
    // between fork and prctl.
    if (getppid() != parent) _exit(0);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stream buffers copied from
    // the parent.
    _exit(127);
  }
  waitUntilReady();
}

void RedisServer::waitUntilReady() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (answersPing(mPort)) return;
    int status = 0;
    if (waitpid(mPid, &status, WNOHANG) == mPid) {
      // The child is reaped, so its number may be reused and must not be signalled again.
      mPid = -1;
      throw std::runtime_error("redis-server stopped during start-up:\n" +
                               testsupport::readText(mFolder.path() / "redis.log"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw std::runtime_error("redis-server did not answer within 20 s");
}

void RedisServer::kill() {
  // Also keeps -1 from ::kill, where it would mean every process that may be signalled.
  if (mPid <= 0) return;
  ::kill(mPid, SIGKILL);
  ::kill(mPid, SIGCONT);  // a stopped process dies only once it runs
  // Once this returns the old process is gone and its port released, which restart() relies on.
  waitpid(mPid, nullptr, 0);
  mPid = -1;
}

void RedisServer::pause() {
  if (mPid > 0) ::kill(mPid, SIGSTOP);
}

void RedisServer::resume() {
  if (mPid > 0) ::kill(mPid, SIGCONT);
}

void RedisServer::restart() {
  kill();
  start();
}

}  // namespace servertest
