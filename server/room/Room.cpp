/*
 * Implements the membership of a room and the test that decides whether its lobby-listed
 * properties suit a random join. Members are appended with ever higher actor numbers and erased in
 * place, so their order stays ascending and the front one is next in line as master.
 */
#include "server/room/Room.h"

#include <algorithm>

namespace server::room {

const Member* Room::member(std::int32_t actor) const {
  for (const auto& m : members) {
    if (m.actor == actor) return &m;
  }
  return nullptr;
}

bool lobbyMatches(const protocol::PropertyMap& props, const std::vector<std::string>& lobbyProps, int maxPlayers,
                  const protocol::PropertyMap& expected, int wantedMaxPlayers) {
  if (wantedMaxPlayers > 0 && wantedMaxPlayers != maxPlayers) return false;
  for (const auto& [key, value] : expected) {
    if (std::find(lobbyProps.begin(), lobbyProps.end(), key) == lobbyProps.end()) return false;
    const auto it = props.find(key);
    if (it == props.end() || it->second != value) return false;
  }
  return true;
}

std::int32_t Room::add(std::uint64_t clientId) {
  const std::int32_t actor = nextActor++;
  members.push_back({clientId, actor});
  if (master == 0) master = actor;
  return actor;
}

bool Room::remove(std::int32_t actor) {
  std::erase_if(members, [actor](const Member& m) { return m.actor == actor; });
  if (master != actor) return false;
  // With actors 1, 2 and 5 and master 1 leaving, 2 takes over. When the last one leaves, master
  // returns to 0 and the result is false, as nobody is left to tell.
  master = members.empty() ? 0 : members.front().actor;
  return !members.empty();
}

void Room::dropBufferedCallsOf(std::int32_t actor) {
  std::erase_if(buffered, [actor](const BufferedCall& call) { return call.sender == actor; });
}

}  // namespace server::room
