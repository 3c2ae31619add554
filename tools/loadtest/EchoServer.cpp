/*
 * Accepts WebSocket connections on a loopback port the system picks and echoes each message, over
 * TLS when a context is given. The server runs its io_context on one thread; each connection gets
 * a session that handshakes, then alternates one read with one write. Pending handlers hold a
 * shared pointer to their session, which ends once an operation fails and no new one is started.
 */
#include "tools/loadtest/EchoServer.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace loadtest {

namespace beast = boost::beast;
using tcp = boost::asio::ip::tcp;

namespace {

template <class Stream>
class EchoSession : public std::enable_shared_from_this<EchoSession<Stream>> {
 public:
  template <class... Args>
  explicit EchoSession(Args&&... args) : mWs(std::forward<Args>(args)...) {}

  void start() {
    beast::error_code ignored;
    beast::get_lowest_layer(mWs).socket().set_option(tcp::no_delay(true), ignored);
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
      accept();
    } else {
      mWs.next_layer().async_handshake(boost::asio::ssl::stream_base::server,
                                       [self = this->shared_from_this()](beast::error_code ec) {
                                         if (!ec) self->accept();
                                       });
    }
  }

 private:
  void accept() {
    mWs.async_accept([self = this->shared_from_this()](beast::error_code ec) {
      if (!ec) self->readNext();
    });
  }

  void readNext() {
    mWs.async_read(mBuffer, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return;
      // Text is answered as text, binary as binary.
      self->mWs.text(self->mWs.got_text());
      self->mWs.async_write(self->mBuffer.data(), [self](beast::error_code writeError, std::size_t) {
        if (writeError) return;
        // Emptied only after the write, which still reads from it; otherwise the next message
        // would be appended to this one.
        self->mBuffer.consume(self->mBuffer.size());
        self->readNext();
      });
    });
  }

  beast::websocket::stream<Stream> mWs;
  beast::flat_buffer mBuffer;
};

}  // namespace

EchoServer::EchoServer(boost::asio::ssl::context* tls)
    : mAcceptor(mIo, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)), mTls(tls) {
  mPort = mAcceptor.local_endpoint().port();
  // Queued before the thread starts, because run returns at once when it has no work.
  acceptNext();
  mThread = std::thread([this] { mIo.run(); });
}

EchoServer::~EchoServer() {
  // Makes run return despite open connections, so the join can finish.
  mIo.stop();
  mThread.join();
}

void EchoServer::acceptNext() {
  mAcceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (!ec) {
      if (mTls) {
        std::make_shared<EchoSession<beast::ssl_stream<beast::tcp_stream>>>(std::move(socket), *mTls)->start();
      } else {
        std::make_shared<EchoSession<beast::tcp_stream>>(std::move(socket))->start();
      }
    }
    acceptNext();
  });
}

}  // namespace loadtest
