#pragma once
// `ginrummy-server admin ...`: the backend's commands and the social-network
// stand-in's, put together here so that neither part needs the other.
#include <iosfwd>
#include <string>
#include <vector>

namespace server::app {

// `args` are the words after "admin"; returns the exit code.
int runAdminCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace server::app
