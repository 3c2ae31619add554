#pragma once
// The rooms of this node, whichever I/O thread serves each: the names taken
// (and those being claimed in the shared directory), the thread of each room,
// and what a random join needs to pick the oldest open room that matches.
// The thread serving a room keeps its entry up to date; every call takes a
// lock, and relaying a call makes none.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/room/Values.h"
#include "server/room/Room.h"

namespace server::room {

class LocalRooms {
 public:
  enum class Reservation { Reserved, Taken, Full };
  struct Pick {
    std::size_t thread = 0;
    std::string name;
  };

  // Takes the name for a room about to be made on `thread`, unless a room of
  // this node holds or claims it, or the node holds `maxRooms` already.
  Reservation reserve(const std::string& version, const std::string& name, std::size_t thread, std::size_t maxRooms);
  // Gives the name back: its claim failed, or its room is gone.
  void release(const std::string& version, const std::string& name);
  // The room as the thread serving it sees it now (made, players, flags, props).
  void publish(const Room& room);

  // The thread serving the room of that name (not one still being claimed).
  std::optional<std::size_t> threadOf(const std::string& version, const std::string& name) const;
  // The oldest room of the version a random join may take that matches.
  std::optional<Pick> oldestOpen(const std::string& version, const protocol::PropertyMap& expected,
                                 int wantedMaxPlayers) const;
  // The thread of the named room when a random join may take it and it matches.
  std::optional<std::size_t> openToRandom(const std::string& version, const std::string& name,
                                          const protocol::PropertyMap& expected, int wantedMaxPlayers) const;

  // Creation order across the node's threads.
  std::uint64_t nextSequence() { return ++mLastSequence; }
  std::size_t roomCount() const;

 private:
  using Key = std::pair<std::string, std::string>;  // (version, name)
  struct Entry {
    std::size_t thread = 0;
    bool made = false;  // false while the name is being claimed
    std::uint64_t sequence = 0;
    int maxPlayers = 0;
    bool joinableAtRandom = false;
    protocol::PropertyMap props;
    std::vector<std::string> lobbyProps;
  };

  void dropJoinable(const std::string& version, std::uint64_t sequence);

  mutable std::mutex mMutex;
  std::map<Key, Entry> mRooms;
  std::map<std::string, std::map<std::uint64_t, std::string>> mJoinable;  // version -> sequence -> name
  std::size_t mMade = 0;
  std::atomic<std::uint64_t> mLastSequence{0};
};

}  // namespace server::room
