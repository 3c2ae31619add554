/*
 * Sends HTTP POST requests one at a time over a single connection that is reused between them.
 * post moves each request to the I/O thread, where startNext takes the front of the queue through
 * connect, the optional TLS handshake and send; onAnswered or failCurrent hands the result to its
 * callback and calls startNext again. mBusy marks that a request is in progress, so a new one only
 * joins the queue. Handlers hold shared_from_this, so the object has to come from create.
 */
#include "engine/net/HttpConnection.h"

#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>

namespace engine::net {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

// One of the two is set at any time outside connect, which swaps them; tcpLayer relies on it.
struct HttpConnection::Streams {
  std::unique_ptr<beast::tcp_stream> plain;
  std::unique_ptr<beast::ssl_stream<beast::tcp_stream>> secure;
};

template <class Step>
void HttpConnection::withStream(Step&& step) {
  if (mStreams->secure) {
    step(*mStreams->secure);
  } else {
    step(*mStreams->plain);
  }
}

beast::tcp_stream& HttpConnection::tcpLayer() {
  return mStreams->secure ? mStreams->secure->next_layer() : *mStreams->plain;
}

namespace {

// Each step has its own limit: a new TLS request may take 15 s each to connect, shake hands, write
// and read, 60 s together, plus the name lookup, which has no limit here.
constexpr auto stepTimeout = std::chrono::seconds(15);

// The server closed a kept-alive connection while idle: the request never
// reached it, so it may be sent again on a fresh connection.
bool isStaleConnection(beast::error_code ec) {
  return ec == http::error::end_of_stream || ec == boost::asio::error::eof ||
         ec == boost::asio::error::connection_reset || ec == boost::asio::error::broken_pipe ||
         ec == boost::asio::ssl::error::stream_truncated;
}

}  // namespace

std::shared_ptr<HttpConnection> HttpConnection::create(IoThread& io, std::string host, std::string port, bool secure) {
  return std::make_shared<HttpConnection>(io, std::move(host), std::move(port), secure);
}

HttpConnection::HttpConnection(IoThread& io, std::string host, std::string port, bool secure)
    : mIoThread(io),
      mIo(io.context()),
      mHost(std::move(host)),
      mPort(std::move(port)),
      mSecure(secure),
      mResolver(mIo),
      mStreams(std::make_unique<Streams>()) {
  // Made even for a secure connection, because close may call dropSocket before the first connect,
  // and tcpLayer needs a stream.
  mStreams->plain = std::make_unique<beast::tcp_stream>(mIo);
}

HttpConnection::~HttpConnection() = default;

void HttpConnection::post(std::string target, std::vector<Header> headers, std::string body, Done done) {
  Request request(http::verb::post, target, 11);
  request.set(http::field::host, mHost + ":" + mPort);
  request.set(http::field::content_type, "application/json");
  request.keep_alive(true);
  // set replaces a header of the same name, so callers can override the ones above.
  for (auto& header : headers) request.set(header.name, header.value);
  request.body() = std::move(body);
  // Comes after the body is in place, because it derives Content-Length from it.
  request.prepare_payload();
  boost::asio::post(mIo, [self = shared_from_this(), request = std::move(request), done = std::move(done)]() mutable {
    self->mQueue.push_back({std::move(request), std::move(done)});
    if (!self->mBusy) self->startNext();
  });
}

void HttpConnection::close() {
  boost::asio::post(mIo, [self = shared_from_this()] {
    self->mClosed = true;
    self->mResolver.cancel();
    self->dropSocket();
    // Without a step in flight nothing else would answer the queue.
    if (!self->mBusy) self->startNext();
  });
}

void HttpConnection::startNext() {
  if (mQueue.empty()) {
    mBusy = false;
    return;
  }
  mBusy = true;
  // After close, failCurrent and startNext call each other until each waiting request has been
  // answered.
  if (mClosed) return failCurrent("the connection was closed");
  if (mConnected) return send();
  connect();
}

void HttpConnection::connect() {
  // A TLS stream cannot be used again after its connection ends.
  mStreams->plain.reset();
  mStreams->secure.reset();
  if (mSecure) {
    std::string error;
    auto* context = mIoThread.tls().context(error);
    if (!context) {
      // failCurrent goes through dropSocket, which needs a stream to work on.
      mStreams->plain = std::make_unique<beast::tcp_stream>(mIo);
      return failCurrent(error);
    }
    mStreams->secure = std::make_unique<beast::ssl_stream<beast::tcp_stream>>(mIo, *context);
    ClientTls::expectHost(mStreams->secure->native_handle(), mHost);
  } else {
    mStreams->plain = std::make_unique<beast::tcp_stream>(mIo);
  }
  mResolver.async_resolve(
      mHost, mPort, [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type results) {
        if (ec) return self->failCurrent("cannot resolve " + self->mHost + ": " + ec.message());
        self->tcpLayer().expires_after(stepTimeout);
        self->tcpLayer().async_connect(results, [self](beast::error_code connectError, const tcp::endpoint&) {
          if (connectError) {
            return self->failCurrent("cannot connect to " + self->mHost + ":" + self->mPort + ": " +
                                     connectError.message());
          }
          beast::error_code ignored;
          self->tcpLayer().socket().set_option(tcp::no_delay(true), ignored);
          if (!self->mStreams->secure) {
            self->mConnected = true;
            self->mReused = false;
            return self->send();
          }
          self->tcpLayer().expires_after(stepTimeout);
          self->mStreams->secure->async_handshake(
              boost::asio::ssl::stream_base::client,
              [self](beast::error_code handshakeError) { self->onTlsHandshake(handshakeError); });
        });
      });
}

void HttpConnection::onTlsHandshake(beast::error_code ec) {
  if (ec) {
    return failCurrent("TLS handshake with " + mHost +
                       " failed: " + ClientTls::describeFailure(mStreams->secure->native_handle(), ec.message()));
  }
  mConnected = true;
  mReused = false;
  send();
}

void HttpConnection::send() {
  tcpLayer().expires_after(stepTimeout);
  // The handlers keep a reference to the stream; it stays valid because self holds the connection
  // and the streams are replaced only in connect, once this step has ended.
  withStream([this](auto& stream) {
    http::async_write(
        stream, mQueue.front().request, [self = shared_from_this(), &stream](beast::error_code ec, std::size_t) {
          if (ec) return self->onAnswered(ec);
          self->mResponse = {};
          self->tcpLayer().expires_after(stepTimeout);
          http::async_read(stream, self->mBuffer, self->mResponse,
                           [self](beast::error_code readError, std::size_t) { self->onAnswered(readError); });
        });
  });
}

void HttpConnection::onAnswered(beast::error_code ec) {
  if (ec) {
    // Worked out before dropSocket, which resets mReused. Only a connection that has already
    // answered a request qualifies, and retried limits it to one repeat; a failure on a fresh
    // connection is reported at once.
    const bool mayRetry = mReused && !mQueue.front().retried && isStaleConnection(ec);
    dropSocket();
    if (!mayRetry) return failCurrent(ec == beast::error::timeout ? "the server did not answer in time" : ec.message());
    mQueue.front().retried = true;
    return connect();
  }
  // Lifts the deadline so that an idle connection is not timed out between requests.
  tcpLayer().expires_never();
  mReused = true;
  HttpAnswer answer{true, static_cast<int>(mResponse.result_int()), std::move(mResponse.body()), ""};
  if (!mResponse.keep_alive()) dropSocket();
  auto done = std::move(mQueue.front().done);
  mQueue.pop_front();
  done(std::move(answer));
  startNext();
}

// Fails only the front request. Unless the connection was closed, the next one dials again, so two
// requests to an unreachable server make two attempts.
void HttpConnection::failCurrent(const std::string& why) {
  dropSocket();
  if (mQueue.empty()) {
    mBusy = false;
    return;
  }
  auto done = std::move(mQueue.front().done);
  mQueue.pop_front();
  done(HttpAnswer{false, 0, "", why});
  startNext();
}

void HttpConnection::dropSocket() {
  beast::error_code ignored;
  tcpLayer().socket().shutdown(tcp::socket::shutdown_both, ignored);
  tcpLayer().socket().close(ignored);
  // Leftover bytes belong to the ended connection and would spoil the first answer of the next.
  mBuffer.clear();
  mConnected = false;
  mReused = false;
}

}  // namespace engine::net
