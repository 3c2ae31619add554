#pragma once
// The directory of rooms that several server nodes share: which rooms exist
// under which name, which of them a random join may take, and on which node
// each one lives. A node's room service writes its own rooms into it and asks
// it where to send a join. It is used on one thread (the server's first I/O
// thread; the room service carries calls there and answers back), and answers
// come later on that thread, never during the call that asked.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/room/Values.h"

namespace server::room {

// What the directory holds of one room of this node.
struct RoomListing {
  std::string version;
  std::string name;
  std::uint64_t sequence = 0;  // the directory's creation order; 0 for a new room
  int maxPlayers = 2;
  int players = 0;
  bool open = true;
  bool visible = true;
  bool joinableAtRandom = true;
  protocol::PropertyMap props;
  std::vector<std::string> lobbyProps;
};

// A room as the directory knows it, on this node or another live one.
struct DirectoryEntry {
  std::string name;
  bool local = false;   // on this node
  std::string nodeUrl;  // the node's relay address, scheme included
  int maxPlayers = 0;
  int players = 0;
  bool open = true;
  protocol::PropertyMap props;
  std::vector<std::string> lobbyProps;
};

struct ClaimResult {
  enum class Outcome { Claimed, Taken, Unavailable } outcome = Outcome::Unavailable;
  std::uint64_t sequence = 0;
};

struct DirectoryLookup {
  bool available = false;               // false: the directory could not be read
  std::vector<DirectoryEntry> entries;  // random joins: oldest first; by name: at most one
};

class SharedDirectory {
 public:
  virtual ~SharedDirectory() = default;

  // Takes the room's name for this node unless a live node holds it.
  virtual void claim(const RoomListing& room, std::function<void(ClaimResult)> done) = 0;
  virtual void update(const RoomListing& room) = 0;
  virtual void drop(const std::string& version, const std::string& name) = 0;
  // The oldest rooms of the version a random join may take, on live nodes.
  virtual void openRooms(const std::string& version, std::function<void(DirectoryLookup)> done) = 0;
  // The room of that name on a live node, if any.
  virtual void find(const std::string& version, const std::string& name, std::function<void(DirectoryLookup)> done) = 0;
  // The relay addresses of the live nodes, this one first, as last seen: a
  // client told them can go to another node when its own is lost. Safe
  // from any thread.
  virtual std::vector<std::string> nodeUrls() const { return {}; }

  // Set by the room service: the directory lost what it knew (a restart of
  // the store behind it) and wants every room of this node announced again.
  std::function<void()> onReannounce;
};

}  // namespace server::room
