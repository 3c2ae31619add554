/*
 * Runs a shell command as a child and exchanges lines with it through two pipes. start makes the
 * pipes and forks; writeLine and readLine then work on non-blocking descriptors and turn to
 * waitFor when the pipe is full or empty. mBuffer keeps bytes read beyond the current line for the
 * next readLine. finish closes the child's input and gives it time to exit, then ends in kill,
 * which stops the process group, reaps the child and resets the object for another start.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace tool {

namespace {

// The cast drops fractions, so one is added to avoid waking early: 5.7 milliseconds left gives 6.
// Below one millisecond it gives 0, and waitFor then polls again until the deadline passes. The
// cap keeps the value within int.
int millisecondsUntil(ChildProcess::Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ChildProcess::Clock::now());
  return left.count() <= 0 ? 0 : int(std::min<long long>(left.count() + 1, 1 << 30));
}

// Waits for `events` on `fd` until the deadline; false at the deadline.
bool waitFor(int fd, short events, ChildProcess::Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, millisecondsUntil(deadline));
    // A closed or broken pipe also counts as ready; the caller's next read or write then finds out
    // what happened.
    if (ready > 0) return true;
    if (ready == 0) {
      if (ChildProcess::Clock::now() >= deadline) return false;
      continue;
    }
    // After a signal the loop goes round again with the time left worked out anew, so
    // interruptions do not extend the deadline.
    if (errno != EINTR) return false;
  }
}

}  // namespace

ChildProcess::~ChildProcess() { kill(); }

bool ChildProcess::start(const std::string& command, std::string& error) {
  // Any earlier child is stopped first, so its process and pipes are not lost when the members are
  // overwritten.
  kill();
  // A child that stops reading must not end the tool with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  // Close-on-exec drops the original descriptors in the child, while the copies made by dup2 stay
  // open. Otherwise the child would hold the write end of its own input and never see it close.
  int toChild[2], fromChild[2];
  if (::pipe2(toChild, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  if (::pipe2(fromChild, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    ::close(toChild[0]);
    ::close(toChild[1]);
    return false;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    error = std::string("cannot start the engine: ") + std::strerror(errno);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
    return false;
  }
  if (pid == 0) {
    // Only async-signal-safe calls until exec: the tool may run threads.
    ::setpgid(0, 0);
    ::dup2(toChild[0], STDIN_FILENO);
    ::dup2(fromChild[1], STDOUT_FILENO);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::setpgid(pid, pid);  // also here, so a kill right after start reaches the group
  ::close(toChild[0]);
  ::close(fromChild[1]);
  mPid = pid;
  // The parent keeps one end of each pipe. They become non-blocking, so that a full or empty pipe
  // returns at once and the deadline is kept by poll.
  mToChild = toChild[1];
  mFromChild = fromChild[0];
  ::fcntl(mToChild, F_SETFL, ::fcntl(mToChild, F_GETFL) | O_NONBLOCK);
  ::fcntl(mFromChild, F_SETFL, ::fcntl(mFromChild, F_GETFL) | O_NONBLOCK);
  mBuffer.clear();
  return true;
}

bool ChildProcess::writeLine(const std::string& line, Clock::time_point deadline, std::string& error) {
  if (mToChild < 0) {
    error = "the engine is not running";
    return false;
  }
  const std::string text = line + "\n";
  size_t written = 0;
  // A write may take only part of the text, so the loop goes on from `written`. On failure the
  // child may already have received the start of the line.
  while (written < text.size()) {
    const ssize_t n = ::write(mToChild, text.data() + written, text.size() - written);
    if (n > 0) {
      written += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!waitFor(mToChild, POLLOUT, deadline)) {
        error = "the engine stopped reading its input";
        return false;
      }
      continue;
    }
    error = "the engine has stopped";
    return false;
  }
  return true;
}

bool ChildProcess::readLine(std::string& line, Clock::time_point deadline, size_t maxLength, std::string& error) {
  for (;;) {
    // The buffer is searched before reading, since one read can bring several lines; these are
    // returned one per call, even without new output.
    const size_t end = mBuffer.find('\n');
    if (end != std::string::npos) {
      // The extra character leaves room for a carriage return. With a limit of 80, a line of 80
      // characters plus "\r" passes here, and is measured again once that is removed.
      if (end > maxLength + 1) break;
      line = mBuffer.substr(0, end);
      mBuffer.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > maxLength) break;
      return true;
    }
    // Without a line feed yet, the same limit stops endless output from growing the buffer by more
    // than one chunk past it.
    if (mBuffer.size() > maxLength + 1) break;
    if (mFromChild < 0) {
      error = "the engine is not running";
      return false;
    }
    char chunk[512];
    const ssize_t n = ::read(mFromChild, chunk, sizeof chunk);
    if (n > 0) {
      mBuffer.append(chunk, size_t(n));
      continue;
    }
    // Text left without a final line feed is not returned as a line.
    if (n == 0) {
      error = "the engine closed its output";
      return false;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      error = std::string("cannot read from the engine: ") + std::strerror(errno);
      return false;
    }
    if (!waitFor(mFromChild, POLLIN, deadline)) {
      error = "timeout";
      return false;
    }
  }
  error = "a line longer than " + std::to_string(maxLength) + " characters";
  return false;
}

void ChildProcess::closePipes() {
  if (mToChild >= 0) ::close(mToChild);
  if (mFromChild >= 0) ::close(mFromChild);
  // Resetting to -1 keeps a second call from closing descriptor numbers that may by then belong to
  // something else.
  mToChild = mFromChild = -1;
  mBuffer.clear();
}

// The group is signalled first, then the child itself in case it is not in its group yet. Waiting
// afterwards reaps it, so no zombie is left. With no child this only tidies up, so it can be
// called repeatedly.
void ChildProcess::kill() {
  if (mPid > 0) {
    ::kill(-mPid, SIGKILL);
    ::kill(mPid, SIGKILL);
    while (::waitpid(mPid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  mPid = -1;
  closePipes();
}

void ChildProcess::finish(std::chrono::milliseconds grace) {
  if (mPid <= 0) return closePipes();
  // End of input is the request to stop; the output pipe stays open until kill, so a child still
  // writing is not cut off by a broken pipe.
  if (mToChild >= 0) ::close(mToChild);
  mToChild = -1;
  const auto deadline = Clock::now() + grace;
  while (Clock::now() < deadline) {
    // Seen without being reaped, so that its group's number is still its own
    // while anything it left behind there is stopped.
    siginfo_t info{};
    if (::waitid(P_PID, id_t(mPid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == mPid) break;
    ::usleep(2000);
  }
  // Needed even after a voluntary exit: it reaps the child and stops whatever remains in its
  // group.
  kill();
}

}  // namespace tool
