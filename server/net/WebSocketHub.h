#pragma once
// The WebSocket paths of the server with their services and limits, the I/O
// threads connections are served on, and the open connections (so that
// shutdown can close every one of them). Safe from any thread once the
// endpoints are added.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/TokenBucket.h"
#include "protocol/Limits.h"
#include "server/net/IoThreads.h"
#include "server/net/Peer.h"

namespace server::net {

struct WebSocketLimits {
  std::size_t maxFrameBytes = protocol::limits::maxFrameBytes;
  std::size_t maxQueuedBytes = 1024 * 1024;  // a client that stops reading is dropped
  std::chrono::milliseconds idleLimit{30'000};
};

struct WebSocketEndpoint {
  std::string serviceName;  // for log lines: "relay", "chat"
  WebSocketHandler* handler = nullptr;
  WebSocketLimits limits;
  // A service that runs on one thread has every connection moved there
  // before it opens; otherwise a connection is served where it was accepted.
  std::optional<std::size_t> thread;
};

class WebSocketHub {
 public:
  // Idleness is measured on `clock` (the server's rate clock), so tests move
  // it by hand instead of waiting. Without `threads` every connection stays
  // on the context it was accepted on.
  explicit WebSocketHub(const base::MonotonicClock& clock, IoThreads* threads = nullptr)
      : mClock(clock), mThreads(threads) {}

  std::chrono::nanoseconds now() const { return mClock.now(); }
  IoThreads* threads() const { return mThreads; }

  void addEndpoint(std::string path, WebSocketEndpoint endpoint);
  const WebSocketEndpoint* find(const std::string& path) const;

  std::uint64_t nextConnectionId() { return ++mLastId; }

  // Open connections, kept as weak references with their closing function.
  void track(std::uint64_t id, std::weak_ptr<Peer> peer, std::chrono::milliseconds idleLimit);
  void untrack(std::uint64_t id);
  std::size_t openCount() const;
  // Each connection is closed on its own thread, after this returns.
  void closeAll(CloseCode code, const std::string& reason);
  // Once no I/O thread runs: ends every connection still open at once.
  void abortAll();
  // Closes the connections of `endpointLimits` whose last message is older
  // than their idle limit. One sweep for all connections is far cheaper than
  // re-arming a timer per connection on every message.
  void closeIdle(std::chrono::nanoseconds now);
  std::chrono::milliseconds shortestIdleLimit() const;

 private:
  const base::MonotonicClock& mClock;
  IoThreads* mThreads;
  std::map<std::string, WebSocketEndpoint> mEndpoints;
  struct OpenConnection {
    std::weak_ptr<Peer> peer;
    std::chrono::milliseconds idleLimit;
  };
  mutable std::mutex mMutex;
  std::map<std::uint64_t, OpenConnection> mOpen;
  std::atomic<std::uint64_t> mLastId{0};
};

}  // namespace server::net
