#pragma once
// `ginrummy --headless --login guest`: logs in through the real
// BackendManager at the game's server, runs the set-up a launch runs, and
// reports the account as one JSON object (backend id, display name, coins,
// XP, games played and won, the achievements' progress, "isNewAccount").
#include <string>

namespace engine {
class World;
}

namespace ginapp {

struct HeadlessLoginReport {
  bool ok = false;
  std::string json;
};

HeadlessLoginReport logInHeadless(engine::World& world);

}  // namespace ginapp
