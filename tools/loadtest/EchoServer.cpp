/*
 * Accepts WebSocket connections on a loopback port and sends each message straight back. A session
 * is a chain of read, write and read again, kept alive by the shared pointer its handlers hold,
 * and one background thread runs the handlers of all sessions.
 */
#include "tools/loadtest/EchoServer.h"

#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace loadtest {

namespace beast = boost::beast;
using tcp = boost::asio::ip::tcp;

namespace {

class EchoSession : public std::enable_shared_from_this<EchoSession> {
 public:
  explicit EchoSession(tcp::socket socket) : mWs(std::move(socket)) {}
  void start() {
    beast::error_code ignored;
    beast::get_lowest_layer(mWs).socket().set_option(tcp::no_delay(true), ignored);
    mWs.async_accept([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->readNext();
    });
  }

 private:
  void readNext() {
    mWs.async_read(mBuffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return;
      // Answers in the kind of frame that came in, text or binary.
      self->mWs.text(self->mWs.got_text());
      self->mWs.async_write(self->mBuffer.data(), [self](beast::error_code writeError, std::size_t) {
        if (writeError) return;
        // Emptied only after the write has finished, because the write reads from this buffer.
        self->mBuffer.consume(self->mBuffer.size());
        self->readNext();
      });
    });
  }

  beast::websocket::stream<beast::tcp_stream> mWs;
  beast::flat_buffer mBuffer;
};

}  // namespace

// Port 0 lets the system pick a free port, which is read back below.
EchoServer::EchoServer() : mAcceptor(mIo, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)) {
  mPort = mAcceptor.local_endpoint().port();
  acceptNext();
  mThread = std::thread([this] { mIo.run(); });
}

EchoServer::~EchoServer() {
  // The pending accept would keep run() going, so it must be stopped before the join.
  mIo.stop();
  mThread.join();
}

void EchoServer::acceptNext() {
  mAcceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (!ec) std::make_shared<EchoSession>(std::move(socket))->start();
    acceptNext();
  });
}

}  // namespace loadtest
