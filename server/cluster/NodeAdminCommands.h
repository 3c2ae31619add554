#pragma once
// `ginrummy-server admin nodes --redis URL`: the live nodes sharing that
// Redis, one JSON object a line (id, relay address and counts).
#include "server/backend/AdminCommand.h"

namespace server::cluster {

void addNodeAdminCommands(backend::AdminCommands& commands);

}  // namespace server::cluster
