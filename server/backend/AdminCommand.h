#pragma once
// `ginrummy-server admin [--db URL] [--data-dir DIR] COMMAND ...`: the
// operator's commands on the backend's storage. Each part of the server adds
// its own commands (the backend's are below); the program puts them together
// and runs the one named. Exit codes: 0 done, 1 failed, 2 bad usage.
#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/backend/Clock.h"
#include "server/storage/SqlStorage.h"

namespace CLI {
class App;
}

namespace server::backend {

// What a command works on once its words are read.
struct AdminContext {
  std::shared_ptr<storage::SqlStorage> storage;
  std::shared_ptr<const Clock> clock;
  std::ostream& out;
};

// A command's words it cannot use; shown with the usage, exit code 2.
class AdminUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AdminCommands {
 public:
  using Run = std::function<void(const AdminContext&)>;
  // Declares the command's words and options on `command` (a CLI11
  // subcommand) and returns what runs it with what they read.
  using Declare = std::function<Run(CLI::App& command)>;

  // `usage`: the command's lines in the usage text, each ending in a line break.
  void add(std::string name, std::string description, std::string usage, Declare declare);

  // `args` are the words after "admin".
  int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) const;
  std::string usage() const;

 private:
  struct Command {
    std::string name;
    std::string description;
    std::string usage;
    Declare declare;
  };
  std::vector<Command> mCommands;
};

// title-data, news, statistic, currency and events.
void addBackendAdminCommands(AdminCommands& commands);

}  // namespace server::backend
