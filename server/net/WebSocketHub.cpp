/*
 * Holds the endpoints by path and, under a mutex, weak references to the open connections, and
 * sweeps the latter to close them. A sweep turns the weak references into a local list while it
 * holds the lock and acts on the peers after letting go, since a closing peer calls back into
 * untrack. The endpoint table has no lock, so it must be filled before other threads read it.
 */
#include "server/net/WebSocketHub.h"

#include <algorithm>
#include <vector>

namespace server::net {

void WebSocketHub::addEndpoint(std::string path, WebSocketEndpoint endpoint) {
  // A second endpoint for the same path replaces the first.
  mEndpoints[std::move(path)] = std::move(endpoint);
}

const WebSocketEndpoint* WebSocketHub::find(const std::string& path) const {
  const auto it = mEndpoints.find(path);
  return it == mEndpoints.end() ? nullptr : &it->second;
}

void WebSocketHub::track(std::uint64_t id, std::weak_ptr<Peer> peer, std::chrono::milliseconds idleLimit) {
  std::lock_guard lock(mMutex);
  mOpen[id] = {std::move(peer), idleLimit};
}

void WebSocketHub::untrack(std::uint64_t id) {
  std::lock_guard lock(mMutex);
  mOpen.erase(id);
}

std::size_t WebSocketHub::openCount() const {
  std::lock_guard lock(mMutex);
  return mOpen.size();
}

void WebSocketHub::closeAll(CloseCode code, const std::string& reason) {
  // Closing untracks; the lock is not held meanwhile.
  std::vector<std::shared_ptr<Peer>> peers;
  {
    std::lock_guard lock(mMutex);
    for (const auto& [id, open] : mOpen) {
      if (auto peer = open.peer.lock()) peers.push_back(std::move(peer));
    }
  }
  for (const auto& peer : peers) peer->run([peer, code, reason] { peer->close(code, reason); });
}

void WebSocketHub::abortAll() {
  std::vector<std::shared_ptr<Peer>> peers;
  {
    std::lock_guard lock(mMutex);
    for (const auto& [id, open] : mOpen) {
      if (auto peer = open.peer.lock()) peers.push_back(std::move(peer));
    }
  }
  for (const auto& peer : peers) peer->abort();
}

void WebSocketHub::closeIdle(std::chrono::nanoseconds now) {
  std::vector<std::pair<std::shared_ptr<Peer>, std::chrono::milliseconds>> idle;
  {
    std::lock_guard lock(mMutex);
    for (const auto& [id, open] : mOpen) {
      auto peer = open.peer.lock();
      // The comparison is strict: with a limit of 30000 ms, a peer silent for exactly 30000 ms
      // stays open.
      if (peer && now - peer->lastReceived() > open.idleLimit) idle.emplace_back(std::move(peer), open.idleLimit);
    }
  }
  for (const auto& [peer, limit] : idle) {
    peer->run([peer = peer, limit = limit, now] {
      // `now` is still the time of the sweep, so a message received after it gives a negative age
      // and also keeps the connection.
      if (now - peer->lastReceived() <= limit) return;  // a message came meanwhile
      peer->close(CloseCode::PolicyViolation,
                  "idle limit reached (" + std::to_string(limit.count()) + " ms without a message)");
    });
  }
}

std::chrono::milliseconds WebSocketHub::shortestIdleLimit() const {
  // Without endpoints the result stays at milliseconds::max().
  std::chrono::milliseconds shortest = std::chrono::milliseconds::max();
  for (const auto& [path, endpoint] : mEndpoints) shortest = std::min(shortest, endpoint.limits.idleLimit);
  return shortest;
}

}  // namespace server::net
