#pragma once
// One room of the relay: its settings, its players in join order, its master
// and the calls it keeps for players who join later.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "protocol/room/Values.h"

namespace server::room {

// Expected lobby properties must each be listed in the lobby and equal the
// room's value; maxPlayers 0 accepts any size.
bool lobbyMatches(const protocol::PropertyMap& props, const std::vector<std::string>& lobbyProps, int maxPlayers,
                  const protocol::PropertyMap& expected, int wantedMaxPlayers);

struct Member {
  std::uint64_t clientId = 0;
  std::int32_t actor = 0;
};

struct BufferedCall {
  std::int32_t sender = 0;
  std::string frame;  // the "rpc" frame exactly as the others received it
};

struct Room {
  std::string version;
  std::string name;
  std::uint64_t sequence = 0;        // creation order; random joins fill older rooms first
  std::uint64_t sharedSequence = 0;  // the creation order across nodes, from the shared directory
  int maxPlayers = 2;
  bool open = true;
  bool visible = true;
  bool cleanupCacheOnLeave = true;
  protocol::PropertyMap props;
  std::vector<std::string> lobbyProps;

  std::vector<Member> members;  // ascending actor numbers
  std::int32_t master = 0;
  std::int32_t nextActor = 1;
  std::deque<BufferedCall> buffered;

  bool full() const { return static_cast<int>(members.size()) >= maxPlayers; }
  bool joinableAtRandom() const { return open && visible && !full(); }
  const Member* member(std::int32_t actor) const;

  bool matches(const protocol::PropertyMap& expected, int wantedMaxPlayers) const {
    return lobbyMatches(props, lobbyProps, maxPlayers, expected, wantedMaxPlayers);
  }

  // Adds the client with the next actor number; the first one is master.
  std::int32_t add(std::uint64_t clientId);
  // Removes the actor; when it was master, the lowest remaining actor takes
  // over. Returns true when the master changed.
  bool remove(std::int32_t actor);
  void dropBufferedCallsOf(std::int32_t actor);
};

}  // namespace server::room
