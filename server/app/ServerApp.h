#pragma once
// The ginrummy-server program as an object: one port serving plain HTTP
// (routed by path prefix: the game backend under "/api/", the social-network
// stand-in under "/social/") and the WebSocket services "/relay" and "/chat",
// on a few I/O threads (the first of them the thread that calls run()); the
// backend's storage calls run on workers of their own. Tests run it
// in-process on port 0.
#include <cstdint>
#include <memory>
#include <string>

#include "server/app/ServerOptions.h"
#include "server/net/HttpRouter.h"

namespace server::app {

class ServerApp {
 public:
  // Opens the backend's database when one is configured (throws
  // storage::StorageError when it cannot).
  explicit ServerApp(ServerOptions options);
  ~ServerApp();
  ServerApp(const ServerApp&) = delete;
  ServerApp& operator=(const ServerApp&) = delete;

  // Binds the listening socket. Throws std::runtime_error with a readable
  // message when the address cannot be used.
  void start();
  std::string host() const;
  std::uint16_t port() const;

  // Serves on the calling thread and the other I/O threads until stop() or
  // a handled signal.
  void run();
  std::size_t ioThreadCount() const;
  // Safe from any thread: stops accepting, closes every connection cleanly
  // (waiting a moment for the close handshakes), then ends run().
  void stop();
  void stopOnSignals();  // SIGINT and SIGTERM; SIGHUP reads the TLS certificate and key again
  // Safe from any thread: reads the TLS files again for the connections
  // accepted from then on (a failure keeps the old ones and is logged).
  void reloadCertificates();

  HttpRouter& router();
  chat::ChatService& chat();
  room::RoomService& rooms();

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace server::app
