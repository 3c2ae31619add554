#include "tools/loadtest/LoadClient.h"

#include <netinet/in.h>
#include <unistd.h>

#include <atomic>

#include <boost/asio/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace loadtest {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

LoadClient::LoadClient(boost::asio::io_context& io, int index, const Hooks& hooks, boost::asio::ssl::context* tls)
    : mHooks(hooks), mIndex(index) {
  if (tls) {
    mSecure = std::make_unique<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>(io, *tls);
    // The tool's own certificate names 127.0.0.1; it is checked as a client would.
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(mSecure->next_layer().native_handle()), "127.0.0.1");
  } else {
    mPlain = std::make_unique<websocket::stream<beast::tcp_stream>>(io);
  }
}

template <class Step>
void LoadClient::withStream(Step&& step) {
  if (mSecure) {
    step(*mSecure);
  } else {
    step(*mPlain);
  }
}

beast::tcp_stream& LoadClient::tcpLayer() {
  return mSecure ? beast::get_lowest_layer(*mSecure) : beast::get_lowest_layer(*mPlain);
}

namespace {

// Connections from this process leave from loopback addresses in turn, this
// many from each, rather than all from 127.0.0.1: Linux picks the local port
// of a connect() by searching the ports already in use from its address, so
// with tens of thousands of connections (and those in TIME_WAIT) from one
// address each connect() spends milliseconds in the kernel, blocking the
// thread that asked and delaying every client that thread serves.
constexpr unsigned kConnectionsPerSource = 256;

std::atomic<unsigned> gConnections{0};

// 127.P.H.L: P from the process, so that the tool's processes use different
// addresses; H.L moves on every kConnectionsPerSource connections.
boost::asio::ip::address_v4 nextSourceAddress() {
  static const unsigned process = 2 + static_cast<unsigned>(::getpid()) % 250;
  const unsigned block = gConnections.fetch_add(1, std::memory_order_relaxed) / kConnectionsPerSource;
  const unsigned high = (block / 250) % 256;
  const unsigned low = 1 + block % 250;
  return boost::asio::ip::address_v4((127u << 24) | (process << 16) | (high << 8) | low);
}

// The local port is then chosen by connect(), for the whole address pair,
// not by bind() for the address alone.
using BindAddressNoPort = boost::asio::detail::socket_option::boolean<IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT>;

}  // namespace

void LoadClient::connect(const tcp::endpoint& endpoint, std::string path) {
  tcpLayer().expires_after(std::chrono::seconds(20));
  if (endpoint.address().is_loopback() && endpoint.address().is_v4()) {
    beast::error_code ec;
    auto& socket = tcpLayer().socket();
    socket.open(tcp::v4(), ec);
    if (!ec) socket.set_option(BindAddressNoPort(true), ec);
    if (!ec) socket.bind(tcp::endpoint(nextSourceAddress(), 0), ec);
    if (ec) {
      // Then from wherever the system picks.
      beast::error_code ignored;
      socket.close(ignored);
    }
  }
  tcpLayer().async_connect(
      endpoint, [self = shared_from_this(), path = std::move(path), endpoint](beast::error_code ec) {
        if (ec) return self->fail("connect: " + ec.message());
        beast::error_code ignored;
        self->tcpLayer().socket().set_option(tcp::no_delay(true), ignored);
        if (!self->mSecure) return self->startWebSocket(endpoint, path);
        self->mSecure->next_layer().async_handshake(boost::asio::ssl::stream_base::client,
                                                    [self, endpoint, path](beast::error_code tlsError) {
                                                      if (tlsError) return self->fail("TLS: " + tlsError.message());
                                                      self->startWebSocket(endpoint, path);
                                                    });
      });
}

void LoadClient::startWebSocket(const tcp::endpoint& endpoint, const std::string& path) {
  withStream([&](auto& ws) {
    ws.async_handshake("127.0.0.1:" + std::to_string(endpoint.port()), path,
                       [self = shared_from_this(), &ws](beast::error_code hsError) {
                         if (hsError) return self->fail("handshake: " + hsError.message());
                         self->tcpLayer().expires_never();
                         self->mOpen = true;
                         ws.text(true);
                         if (self->mHooks.onOpen) self->mHooks.onOpen(*self);
                         self->readNext();
                         if (!self->mQueue.empty() && !self->mWriting) self->writeNext();
                       });
  });
}

void LoadClient::readNext() {
  withStream([this](auto& ws) {
    ws.async_read(mBuffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->fail(ec.message());
      const auto received = Clock::now();
      const std::string text = beast::buffers_to_string(self->mBuffer.data());
      self->mBuffer.consume(self->mBuffer.size());
      self->mHooks.onText(*self, text, received);
      self->readNext();
    });
  });
}

void LoadClient::send(std::string text) {
  if (mDone) return;
  mLastSend = Clock::now();
  mQueue.push_back(std::move(text));
  if (mOpen && !mWriting) writeNext();
}

void LoadClient::writeNext() {
  mWriting = true;
  withStream([this](auto& ws) {
    ws.async_write(boost::asio::buffer(mQueue.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->mWriting = false;
      if (ec) return self->fail("write: " + ec.message());
      self->mQueue.pop_front();
      if (!self->mQueue.empty()) self->writeNext();
    });
  });
}

void LoadClient::close() {
  if (mDone) return;
  mDone = true;
  beast::error_code ignored;
  tcpLayer().socket().close(ignored);
}

void LoadClient::reset() {
  if (mDone) return;
  mDone = true;
  beast::error_code ignored;
  tcpLayer().socket().set_option(boost::asio::socket_base::linger(true, 0), ignored);
  tcpLayer().socket().close(ignored);
}

void LoadClient::fail(const std::string& why) {
  // A broken connection can fail both the read and the write; only the first is reported.
  const bool wasDone = mDone;
  mDone = true;
  if (!wasDone && mHooks.onClosed) mHooks.onClosed(*this, why);
}

}  // namespace loadtest
