#pragma once

#include <optional>
#include <string>
#include <vector>

// Starting the desktop programs behind local notifications (systemctl,
// systemd-run, notify-send). A program gets its arguments as a vector, each
// one exactly as given: no shell ever reads them.

namespace engine {

class ProcessSpawner {
 public:
  using Arguments = std::vector<std::string>;

  virtual ~ProcessSpawner() = default;
  // Runs arguments[0] (searched on PATH) and waits for it; its exit status,
  // or -1 when it could not be started or did not exit normally.
  virtual int run(const Arguments& arguments) = 0;
  // As run, and hands back what it wrote to standard output; nullopt when it
  // could not be started.
  virtual std::optional<std::string> runForOutput(const Arguments& arguments, int& status) = 0;
};

class PosixProcessSpawner final : public ProcessSpawner {
 public:
  int run(const Arguments& arguments) override;
  std::optional<std::string> runForOutput(const Arguments& arguments, int& status) override;
};

// Records every call and answers with a set status and output; for tests.
class FakeProcessSpawner final : public ProcessSpawner {
 public:
  int run(const Arguments& arguments) override {
    calls.push_back(arguments);
    return status;
  }
  std::optional<std::string> runForOutput(const Arguments& arguments, int& exitStatus) override {
    calls.push_back(arguments);
    exitStatus = status;
    return output;
  }

  std::vector<Arguments> calls;
  int status = 0;
  std::string output;
};

}  // namespace engine
