#pragma once
// A child process spoken to in lines over its standard input and output,
// where no read or write ever waits past a deadline.
#include <sys/types.h>
#include <chrono>
#include <string>

namespace tool {

class ChildProcess {
 public:
  using Clock = std::chrono::steady_clock;

  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Runs `command` through /bin/sh in a process group of its own; its
  // standard error stays the tool's. False, with the reason, when it cannot
  // be started.
  bool start(const std::string& command, std::string& error);
  bool running() const { return mPid > 0; }

  // Writes `line` and a line feed; false when the child stopped reading
  // (gone, or its input full until the deadline).
  bool writeLine(const std::string& line, Clock::time_point deadline, std::string& error);
  // Reads the next line, without its line feed; false at the deadline, at
  // the end of the child's output, or for a line longer than `maxLength`.
  bool readLine(std::string& line, Clock::time_point deadline, size_t maxLength, std::string& error);

  // Stops the child and everything it started, at once.
  void kill();
  // Asks the child to stop (closes its input) and waits up to `grace` before
  // stopping it.
  void finish(std::chrono::milliseconds grace);

 private:
  void closePipes();

  pid_t mPid = -1;
  int mToChild = -1;
  int mFromChild = -1;
  std::string mBuffer;
};

}  // namespace tool
