/*
 * Holds a share of the run's rooms in this process, on one shard per thread. The constructor deals
 * out the rooms and starts the shards, startTurns opens the load phase, and finish stops them and
 * sums their samples; all shards report through the shared mState.
 */
#include "tools/loadtest/ClientGroup.h"

#include <unistd.h>

namespace loadtest {

LocalGroup::LocalGroup(const RunSettings& settings, std::vector<boost::asio::ip::tcp::endpoint> nodes, int firstRoom,
                       int rooms)
    : mNodes(nodes.size()) {
  mState.phase = Phase::Ramp;
  for (int t = 0; t < settings.threads; ++t) mShards.push_back(std::make_unique<Shard>(t, settings, mState, nodes));
  // Rooms go round in turn: with 3 threads, r = 0, 3 and 6 land on shard 0.
  for (int r = 0; r < rooms; ++r) mShards[static_cast<std::size_t>(r % settings.threads)]->addRoom(firstRoom + r);
  for (auto& shard : mShards) shard->start();
}

LocalGroup::~LocalGroup() {
  mState.phase = Phase::Done;
  for (auto& shard : mShards) shard->stop();
}

GroupProgress LocalGroup::progress() const {
  return {mState.connected.load(), mState.seated.load(), mState.failures.load(), false};
}

void LocalGroup::startTurns(Window window) {
  mState.phase = Phase::Load;
  for (auto& shard : mShards) shard->startTurns(window);
}

GroupResult LocalGroup::finish() {
  GroupResult result;
  result.nodes.resize(mNodes);
  // A second call gives zeroed figures, so nothing is counted twice.
  if (mFinished) return result;
  mFinished = true;
  // Closing our own clients is no failure.
  mState.phase = Phase::Done;
  for (auto& shard : mShards) shard->stop();
  const GroupProgress last = progress();
  result.connected = last.connected;
  result.seated = last.seated;
  result.failures = last.failures;
  for (auto& shard : mShards) {
    for (std::size_t n = 0; n < mNodes; ++n) result.nodes[n].add(shard->perNode[n]);
  }
  return result;
}

pid_t LocalGroup::pid() const { return getpid(); }

}  // namespace loadtest
