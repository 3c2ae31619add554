// ginrummy-server as the game starts it: a child process that prints its
// address when ready and closes its connections cleanly on SIGTERM.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "tests/server/support/TestSocket.h"

namespace servertest {
namespace {

class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> args) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    mPid = fork();
    if (mPid == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      close(out[0]);
      close(err[0]);
      std::vector<char*> argv{const_cast<char*>(GINRUMMY_SERVER_PATH)};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(GINRUMMY_SERVER_PATH, argv.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    mOut = out[0];
    mErr = err[0];
  }

  ~ServerProcess() {
    if (mPid > 0 && !mExited) {
      kill(mPid, SIGKILL);
      waitpid(mPid, nullptr, 0);
    }
    close(mOut);
    close(mErr);
  }

  // The first line on standard output, or nothing within the time.
  std::optional<std::string> firstLine(std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{mOut, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char c;
      if (read(mOut, &c, 1) != 1) return std::nullopt;
      if (c == '\n') return line;
      line += c;
    }
    return std::nullopt;
  }

  std::string allStderr() {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(mErr, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }

  // The exit code, or nothing when the process is still running after the time.
  std::optional<int> waitExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(mPid, &status, WNOHANG) == mPid) {
        mExited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
  }

  pid_t pid() const { return mPid; }

 private:
  pid_t mPid = -1;
  int mOut = -1;
  int mErr = -1;
  bool mExited = false;
};

std::filesystem::path freshFolder(const std::string& name) {
  auto folder = std::filesystem::temp_directory_path() /
                ("ginrummy-server-test-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  return folder;
}

TEST(ServerProgram, PrintsItsAddressServesAndStopsCleanlyOnSigterm) {
  const auto dataDir = freshFolder("run");
  ServerProcess server({"--listen", "127.0.0.1:0", "--data-dir", dataDir.string()});
  const auto line = server.firstLine(10s);
  ASSERT_TRUE(line.has_value());
  std::smatch match;
  ASSERT_TRUE(std::regex_match(*line, match, std::regex("ginrummy-server listening on 127\\.0\\.0\\.1:([0-9]+)")))
      << *line;
  const auto port = static_cast<std::uint16_t>(std::stoi(match[1]));
  EXPECT_TRUE(std::filesystem::is_directory(dataDir));

  auto client = relayClient(port, "player");
  kill(server.pid(), SIGTERM);
  ASSERT_TRUE(client->waitClosed(5s));
  EXPECT_EQ(client->closeCode(), 1001);
  EXPECT_EQ(client->closeReason(), "server shutting down");
  EXPECT_EQ(server.waitExit(10s), 0);
  const std::string log = server.allStderr();
  EXPECT_NE(log.find("relay: connection 1 opened from 127.0.0.1:"), std::string::npos) << log;
  EXPECT_NE(log.find("closed: server shutting down"), std::string::npos) << log;
  std::filesystem::remove_all(dataDir);
}

TEST(ServerProgram, RejectsUnknownOptionsWithExitCodeTwo) {
  ServerProcess server({"--listen", "127.0.0.1:0", "--frobnicate"});
  EXPECT_EQ(server.waitExit(10s), 2);
  EXPECT_NE(server.allStderr().find("unknown option --frobnicate"), std::string::npos);
}

TEST(ServerProgram, ReportsAnAddressInUse) {
  ServerProcess first({"--listen", "127.0.0.1:0", "--data-dir", freshFolder("first").string()});
  const auto line = first.firstLine(10s);
  ASSERT_TRUE(line.has_value());
  const std::string address = line->substr(line->rfind(' ') + 1);
  ServerProcess second({"--listen", address, "--data-dir", freshFolder("second").string()});
  EXPECT_EQ(second.waitExit(10s), 1);
  EXPECT_NE(second.allStderr().find("cannot listen on " + address), std::string::npos);
  std::filesystem::remove_all(freshFolder("first"));
  std::filesystem::remove_all(freshFolder("second"));
}

}  // namespace
}  // namespace servertest
