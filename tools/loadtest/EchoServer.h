#pragma once
// A bare WebSocket echo server on a loopback port, on its own thread: the
// baseline the relay's latency is compared with. Given a TLS context it
// speaks only TLS, as the relay does then.
#include <cstdint>
#include <memory>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

namespace loadtest {

class EchoServer {
 public:
  // `tls` (may be null) must outlive the server.
  explicit EchoServer(boost::asio::ssl::context* tls = nullptr);
  ~EchoServer();
  std::uint16_t port() const { return mPort; }

 private:
  void acceptNext();

  boost::asio::io_context mIo{1};
  boost::asio::ip::tcp::acceptor mAcceptor;
  boost::asio::ssl::context* mTls;
  std::uint16_t mPort = 0;
  std::thread mThread;
};

}  // namespace loadtest
