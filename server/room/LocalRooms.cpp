/*
 * Keeps one locked table of the room names of the node and, derived from it, an index of the rooms
 * open to random joins, ordered by creation within each version. A name passes through reserve,
 * then publish, whose first call marks the room as made, and at last release. The index changes
 * under the same lock as the entry's own flag, so the two agree.
 */
#include "server/room/LocalRooms.h"

namespace server::room {

LocalRooms::Reservation LocalRooms::reserve(const std::string& version, const std::string& name, std::size_t thread,
                                            std::size_t maxRooms) {
  std::lock_guard lock(mMutex);
  Key key(version, name);
  if (mRooms.contains(key)) return Reservation::Taken;
  // Names still being claimed count as well: with a limit of 2, one made room and one claim
  // already give Full.
  if (mRooms.size() >= maxRooms) return Reservation::Full;
  Entry entry;
  entry.thread = thread;
  mRooms.emplace(std::move(key), std::move(entry));
  return Reservation::Reserved;
}

void LocalRooms::release(const std::string& version, const std::string& name) {
  std::lock_guard lock(mMutex);
  const auto it = mRooms.find(Key(version, name));
  if (it == mRooms.end()) return;
  // An entry released before its first publish was neither counted nor indexed, so there is
  // nothing to take back.
  if (it->second.made) {
    --mMade;
    if (it->second.joinableAtRandom) dropJoinable(version, it->second.sequence);
  }
  mRooms.erase(it);
}

void LocalRooms::publish(const Room& room) {
  std::lock_guard lock(mMutex);
  const auto it = mRooms.find(Key(room.version, room.name));
  if (it == mRooms.end()) return;
  Entry& entry = it->second;
  if (!entry.made) {
    entry.made = true;
    ++mMade;
    // Copied on the first publish only. The sequence is the key in mJoinable and must not change
    // while the room is indexed.
    entry.sequence = room.sequence;
    entry.lobbyProps = room.lobbyProps;
  }
  entry.maxPlayers = room.maxPlayers;
  entry.props = room.props;
  const bool joinable = room.joinableAtRandom();
  if (joinable && !entry.joinableAtRandom) mJoinable[room.version][entry.sequence] = room.name;
  if (!joinable && entry.joinableAtRandom) dropJoinable(room.version, entry.sequence);
  entry.joinableAtRandom = joinable;
}

void LocalRooms::dropJoinable(const std::string& version, std::uint64_t sequence) {
  const auto versionIt = mJoinable.find(version);
  if (versionIt == mJoinable.end()) return;
  versionIt->second.erase(sequence);
  // Versions without an open room are removed, or the outer map would keep an empty entry for each
  // one ever seen.
  if (versionIt->second.empty()) mJoinable.erase(versionIt);
}

std::optional<std::size_t> LocalRooms::threadOf(const std::string& version, const std::string& name) const {
  std::lock_guard lock(mMutex);
  const auto it = mRooms.find(Key(version, name));
  if (it == mRooms.end() || !it->second.made) return std::nullopt;
  return it->second.thread;
}

std::optional<LocalRooms::Pick> LocalRooms::oldestOpen(const std::string& version,
                                                       const protocol::PropertyMap& expected,
                                                       int wantedMaxPlayers) const {
  std::lock_guard lock(mMutex);
  const auto candidates = mJoinable.find(version);
  if (candidates == mJoinable.end()) return std::nullopt;
  // The map ascends by sequence, so the first match is the oldest.
  for (const auto& [sequence, name] : candidates->second) {
    // at() finds its entry because release takes a name out of the index before erasing it.
    const Entry& entry = mRooms.at(Key(version, name));
    if (lobbyMatches(entry.props, entry.lobbyProps, entry.maxPlayers, expected, wantedMaxPlayers)) {
      return Pick{entry.thread, name};
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> LocalRooms::openToRandom(const std::string& version, const std::string& name,
                                                    const protocol::PropertyMap& expected, int wantedMaxPlayers) const {
  std::lock_guard lock(mMutex);
  const auto it = mRooms.find(Key(version, name));
  if (it == mRooms.end() || !it->second.joinableAtRandom) return std::nullopt;
  const Entry& entry = it->second;
  if (!lobbyMatches(entry.props, entry.lobbyProps, entry.maxPlayers, expected, wantedMaxPlayers)) return std::nullopt;
  return entry.thread;
}

std::size_t LocalRooms::roomCount() const {
  std::lock_guard lock(mMutex);
  return mMade;
}

}  // namespace server::room
