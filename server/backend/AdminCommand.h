#pragma once
// `ginrummy-server admin [--db URL] [--data-dir DIR] COMMAND ...`: the
// operator's commands on the backend's storage. `args` are the words after
// "admin". Returns the process exit code: 0 done, 1 failed, 2 bad usage.
#include <iosfwd>
#include <string>
#include <vector>

namespace server::backend {

int runAdminCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace server::backend
