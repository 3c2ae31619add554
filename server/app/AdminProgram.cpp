#include "server/app/AdminProgram.h"

#include "server/ads/AdAdminCommands.h"
#include "server/backend/AdminCommand.h"
#include "server/cluster/NodeAdminCommands.h"
#include "server/social/SocialAdminCommands.h"

namespace server::app {

int runAdminCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  backend::AdminCommands commands;
  backend::addBackendAdminCommands(commands);
  social::addSocialAdminCommands(commands);
  ads::addAdAdminCommands(commands);
  cluster::addNodeAdminCommands(commands);
  return commands.run(args, out, err);
}

}  // namespace server::app
