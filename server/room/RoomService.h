#pragma once
// The realtime room service: lobby, rooms by name or by random match on
// lobby-listed properties, actor numbers, master client, properties and
// remote calls relayed with the sender's actor number stamped by the server.
//
// The rooms are spread over the server's I/O threads, one shard of clients
// and rooms per thread (RoomShard): a room lives on the thread of its first
// player, and a client joining it has its connection moved to that thread
// first, so that a room and all its players share one thread and relaying
// takes no lock and crosses no thread. What a join must see across threads
// (names, and the open rooms in creation order for the oldest-room rule) is
// kept in LocalRooms under a lock; the join is then decided on the room's own
// thread, which alone changes the room, so that two players never race into
// one seat. Alone it serves its own rooms; given a shared directory (several
// nodes), random joins and joins by name look there, and a room on another
// node answers with "redirect".
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/TokenBucket.h"
#include "server/net/IoThreads.h"
#include "server/net/Peer.h"
#include "server/room/LocalRooms.h"
#include "server/room/SharedDirectory.h"

namespace server::room {

class RoomShard;

struct RoomLimits {
  std::size_t maxRooms = 50'000;
  std::size_t maxBufferedCallsPerRoom = 512;
  double messagesPerSecond = 60;  // sustained, per connection
  double messageBurst = 120;
};

class RoomService : public net::WebSocketHandler {
 public:
  // Message rates are measured on `clock`, which must outlive the service.
  // With `threads` (which must outlive it too) there is one shard per I/O
  // thread and a peer is served by the shard of its thread; without, one
  // shard serves every peer on the caller's thread.
  explicit RoomService(const base::MonotonicClock& clock, RoomLimits limits = {}, net::IoThreads* threads = nullptr);
  ~RoomService() override;
  RoomService(const RoomService&) = delete;
  RoomService& operator=(const RoomService&) = delete;

  void onOpen(const std::shared_ptr<net::Peer>& peer) override;
  void onText(net::Peer& peer, std::string_view text) override;
  void onClose(net::Peer& peer) override;

  // Safe from any thread.
  std::size_t roomCount() const { return mLocal.roomCount(); }
  std::size_t clientCount() const { return mClientCount.load(std::memory_order_relaxed); }

  // Shares this node's rooms through `directory` (which must outlive the
  // service, and is used on the first I/O thread only); `nodeId` makes the
  // names the server picks unique across nodes. Called before serving.
  void setDirectory(SharedDirectory* directory, const std::string& nodeId);

 private:
  friend class RoomShard;

  // The shared directory and its answers live on the first I/O thread.
  static constexpr std::size_t kDirectoryThread = 0;

  RoomShard& shardOf(const net::Peer& peer);
  // From `thread`: runs `call` with the directory on the directory's thread.
  void toDirectory(std::size_t thread, std::function<void(SharedDirectory&)> call);
  // On the directory's thread: runs `job` on `thread`.
  void answerOn(std::size_t thread, std::function<void()> job);
  void post(std::size_t thread, std::function<void()> job);
  void reannounce();

  const base::MonotonicClock& mClock;
  RoomLimits mLimits;
  net::IoThreads* mThreads;
  LocalRooms mLocal;
  std::vector<std::unique_ptr<RoomShard>> mShards;
  SharedDirectory* mDirectory = nullptr;
  std::string mNodeId;
  std::atomic<std::size_t> mClientCount{0};
};

}  // namespace server::room
