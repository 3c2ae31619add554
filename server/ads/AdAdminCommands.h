#pragma once
// The ad catalogue's commands for the operator:
//   admin ads list
//   admin ads add-creative --network N --kind K --picture URL... [--click URL] [--duration-ms MS] [--name NAME]
//   admin ads remove-creative ID
//   admin ads add-unit ID --network N --kind K
//   admin ads remove-unit ID
//   admin ads import FILE        (a catalogue in the house catalogue's form)
//   admin ads stats              (views, impressions, clicks, completions per creative)
#include "server/backend/AdminCommand.h"

namespace server::ads {

void addAdAdminCommands(backend::AdminCommands& commands);

}  // namespace server::ads
