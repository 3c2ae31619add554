#pragma once
// One WebSocket connection as a service sees it, and the service interface a
// WebSocket path is served by. A connection is served on one of the server's
// I/O threads at a time: its handler calls and everything the service does
// with it happen there (run() is the way in from any other thread).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace server::net {

// WebSocket close codes the services use.
enum class CloseCode : std::uint16_t {
  Normal = 1000,
  GoingAway = 1001,        // server shutting down, replaced by a newer connection
  UnsupportedData = 1003,  // binary frame
  PolicyViolation = 1008,  // malformed frame, too many messages, refused login
  TooBig = 1009,
};

class Peer {
 public:
  virtual ~Peer() = default;
  virtual std::uint64_t id() const = 0;
  virtual const std::string& remoteAddress() const = 0;
  // Queues one text frame. Ignored once the connection is closing.
  virtual void send(std::string text) = 0;
  // Sends the queued frames, then closes with the reason (which is logged).
  virtual void close(CloseCode code, std::string reason) = 0;
  // When bytes last arrived (or the connection opened), on the hub's clock.
  // Safe from any thread.
  virtual std::chrono::nanoseconds lastReceived() const = 0;

  // The I/O thread the connection is served on (IoThreads' index).
  virtual std::size_t thread() const { return 0; }
  // On the connection's thread, in a handler call or between them: the
  // connection finishes what it is writing, moves to `thread` and runs
  // `arrived` there before any further handler call (onClose included); the
  // frames after the current one are handled there. `arrived` always runs,
  // even when the connection is closing or lost meanwhile. One move at a time.
  virtual void moveTo(std::size_t thread, std::function<void()> arrived) {
    static_cast<void>(thread);
    arrived();
  }
  // Safe from any thread: runs `job` on the connection's thread, later.
  virtual void run(std::function<void()> job) { job(); }
  // Ends the connection at once, without a close handshake: the server's
  // last step, once no I/O thread runs.
  virtual void abort() {}
};

class WebSocketHandler {
 public:
  virtual ~WebSocketHandler() = default;
  virtual void onOpen(const std::shared_ptr<Peer>& peer) = 0;
  virtual void onText(Peer& peer, std::string_view text) = 0;
  // Called exactly once for every opened peer; the service forgets it here.
  virtual void onClose(Peer& peer) = 0;
};

}  // namespace server::net
