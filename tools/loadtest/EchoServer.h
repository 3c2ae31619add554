#pragma once
// A bare WebSocket echo server on a loopback port, on its own thread: the
// baseline the relay's latency is compared with.
#include <cstdint>
#include <memory>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace loadtest {

class EchoServer {
 public:
  EchoServer();
  ~EchoServer();
  std::uint16_t port() const { return mPort; }

 private:
  void acceptNext();

  boost::asio::io_context mIo{1};
  boost::asio::ip::tcp::acceptor mAcceptor;
  std::uint16_t mPort = 0;
  std::thread mThread;
};

}  // namespace loadtest
