#pragma once
// One WebSocket connection as a service sees it, and the service interface a
// WebSocket path is served by. Everything runs on the server's I/O thread.
#include <chrono>
#include <cstdint>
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
  virtual std::chrono::nanoseconds lastReceived() const = 0;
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
