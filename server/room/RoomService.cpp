/*
 * Spreads the room service over one shard per I/O thread and carries work between them. Peer
 * events go to the shard of the peer's thread, while calls to the shared directory are posted to
 * its own thread and the answers posted back. Without threads there is a single shard and each job
 * runs at once on the caller.
 */
#include "server/room/RoomService.h"

#include <boost/asio/post.hpp>

#include "server/common/Log.h"
#include "server/room/RoomShard.h"

namespace server::room {

RoomService::RoomService(const base::MonotonicClock& clock, RoomLimits limits, net::IoThreads* threads)
    : mClock(clock), mLimits(limits), mThreads(threads) {
  const std::size_t count = threads ? threads->size() : 1;
  for (std::size_t i = 0; i < count; ++i) mShards.push_back(std::make_unique<RoomShard>(*this, i));
}

RoomService::~RoomService() = default;

RoomShard& RoomService::shardOf(const net::Peer& peer) {
  const std::size_t thread = peer.thread();
  // An index beyond the shards falls back to shard 0, the one that exists even without threads.
  return *mShards[thread < mShards.size() ? thread : 0];
}

void RoomService::onOpen(const std::shared_ptr<net::Peer>& peer) {
  mClientCount.fetch_add(1, std::memory_order_relaxed);
  shardOf(*peer).onOpen(peer);
}

void RoomService::onText(net::Peer& peer, std::string_view text) { shardOf(peer).onText(peer, text); }

void RoomService::onClose(net::Peer& peer) {
  shardOf(peer).onClose(peer);
  mClientCount.fetch_sub(1, std::memory_order_relaxed);
}

void RoomService::setDirectory(SharedDirectory* directory, const std::string& nodeId) {
  mDirectory = directory;
  mNodeId = nodeId;
  if (mDirectory) mDirectory->onReannounce = [this] { reannounce(); };
}

void RoomService::reannounce() {
  log::info("room", "announcing this node's " + std::to_string(mLocal.roomCount()) + " rooms to the shared directory");
  // Each shard announces its rooms on its own thread, since it alone may read them.
  for (std::size_t i = 0; i < mShards.size(); ++i) answerOn(i, [shard = mShards[i].get()] { shard->reannounce(); });
}

void RoomService::post(std::size_t thread, std::function<void()> job) {
  if (!mThreads) return job();
  boost::asio::post(mThreads->context(thread), std::move(job));
}

void RoomService::toDirectory(std::size_t thread, std::function<void(SharedDirectory&)> call) {
  if (!mDirectory) return;
  // Already on the directory's thread, the call runs before this returns, so callers must have
  // their state ready first.
  if (thread == kDirectoryThread) return call(*mDirectory);
  post(kDirectoryThread, [this, call = std::move(call)] { call(*mDirectory); });
}

void RoomService::answerOn(std::size_t thread, std::function<void()> job) {
  if (thread == kDirectoryThread) return job();
  post(thread, std::move(job));
}

}  // namespace server::room
