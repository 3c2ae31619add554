#pragma once
// The stand-in's command for the operator:
//   admin social-identity NAME [--picture URL] [--friend ID]...
//   admin social-app-token
//   admin social-records [--kind KIND] [--limit N]
//   admin social-photo ID --out FILE
#include "server/backend/AdminCommand.h"

namespace server::social {

void addSocialAdminCommands(backend::AdminCommands& commands);

}  // namespace server::social
