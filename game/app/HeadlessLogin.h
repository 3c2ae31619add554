#pragma once
// `ginrummy --headless --login guest`: logs in through the real
// BackendManager at the game's server, runs the set-up a launch runs, and
// reports the account as one JSON object (backend id, display name, coins,
// XP, games played and won, the achievements' progress, "isNewAccount").
// Online autoplay logs in the same way before its first game.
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

// The same login and set-up for a run that then plays (online autoplay), so
// its games reach the account: empty when it worked, otherwise why not.
std::string logInBeforePlaying(engine::World& world);
// Frames with real time between them until every backend request sent has
// been answered (the last game's statistics, the achievements saved half a
// second after a change), bounded by a few seconds.
void finishBackendWrites(engine::World& world);

}  // namespace ginapp
