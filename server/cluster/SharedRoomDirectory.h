#pragma once
// The room directory of all nodes, kept in Redis: each node writes its own
// rooms, reads everyone's, and sees only rooms of nodes whose heartbeat is
// alive. After a reconnection (Redis may have restarted empty) the room
// service is asked to announce its rooms again.
#include "server/cluster/ClusterNode.h"
#include "server/room/SharedDirectory.h"

namespace server::cluster {

class SharedRoomDirectory final : public room::SharedDirectory {
 public:
  explicit SharedRoomDirectory(ClusterNode& node);

  void claim(const room::RoomListing& room, std::function<void(room::ClaimResult)> done) override;
  void update(const room::RoomListing& room) override;
  void drop(const std::string& version, const std::string& name) override;
  void openRooms(const std::string& version, std::function<void(room::DirectoryLookup)> done) override;
  void find(const std::string& version, const std::string& name,
            std::function<void(room::DirectoryLookup)> done) override;
  std::vector<std::string> nodeUrls() const override { return mNode.liveNodeUrls(); }

 private:
  std::optional<room::DirectoryEntry> entryFrom(const RedisReply& reply) const;

  ClusterNode& mNode;
};

}  // namespace server::cluster
