/*
 * Queues HTTP posts and works through them one by one with asynchronous steps on the I/O context.
 * post and close only hand work over to that context, so the queue and the socket are used there
 * alone. startNext takes the front request, connecting first when no connection is open; send
 * writes it and reads the answer, and onAnswered or failCurrent removes it, calls its callback and
 * starts the next. Each pending step holds a shared pointer to the object, which keeps it alive
 * until the step ends.
 */
#include "engine/net/HttpConnection.h"

#include <boost/asio/post.hpp>

namespace engine::net {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

namespace {

// Set anew for the connect, the write and the read, so one attempt on a fresh connection may take
// up to 45 seconds plus the name lookup, which gets no limit here.
constexpr auto stepTimeout = std::chrono::seconds(15);

// The server closed a kept-alive connection while idle: the request never
// reached it, so it may be sent again on a fresh connection.
bool isStaleConnection(beast::error_code ec) {
  // A timeout is not in the list: that request fails and is not sent twice.
  return ec == http::error::end_of_stream || ec == boost::asio::error::eof ||
         ec == boost::asio::error::connection_reset || ec == boost::asio::error::broken_pipe;
}

}  // namespace

std::shared_ptr<HttpConnection> HttpConnection::create(boost::asio::io_context& io, std::string host,
                                                       std::string port) {
  return std::make_shared<HttpConnection>(io, std::move(host), std::move(port));
}

HttpConnection::HttpConnection(boost::asio::io_context& io, std::string host, std::string port)
    : mIo(io), mHost(std::move(host)), mPort(std::move(port)), mResolver(io), mStream(io) {}

void HttpConnection::post(std::string target, std::vector<Header> headers, std::string body, Done done) {
  Request request(http::verb::post, target, 11);
  request.set(http::field::host, mHost + ":" + mPort);
  request.set(http::field::content_type, "application/json");
  request.keep_alive(true);
  for (auto& header : headers) request.set(header.name, header.value);
  request.body() = std::move(body);
  // Sets Content-Length from the body, so it has to follow the body assignment.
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
  // After close this repeats through failCurrent until the queue is empty.
  if (mClosed) return failCurrent("the connection was closed");
  if (mConnected) return send();
  connect();
}

void HttpConnection::connect() {
  mResolver.async_resolve(
      mHost, mPort, [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type results) {
        if (ec) return self->failCurrent("cannot resolve " + self->mHost + ": " + ec.message());
        self->mStream.expires_after(stepTimeout);
        self->mStream.async_connect(results, [self](beast::error_code connectError, const tcp::endpoint&) {
          if (connectError) {
            return self->failCurrent("cannot connect to " + self->mHost + ":" + self->mPort + ": " +
                                     connectError.message());
          }
          beast::error_code ignored;
          self->mStream.socket().set_option(tcp::no_delay(true), ignored);
          self->mConnected = true;
          self->mReused = false;
          self->send();
        });
      });
}

void HttpConnection::send() {
  mStream.expires_after(stepTimeout);
  http::async_write(mStream, mQueue.front().request, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    if (ec) return self->onAnswered(ec);
    self->mResponse = {};
    self->mStream.expires_after(stepTimeout);
    http::async_read(self->mStream, self->mBuffer, self->mResponse,
                     [self](beast::error_code readError, std::size_t) { self->onAnswered(readError); });
  });
}

void HttpConnection::onAnswered(beast::error_code ec) {
  if (ec) {
    // Worked out before dropSocket, which resets mReused. Only a connection that has answered
    // before qualifies, and a request gets one retry.
    const bool mayRetry = mReused && !mQueue.front().retried && isStaleConnection(ec);
    dropSocket();
    if (!mayRetry) return failCurrent(ec == beast::error::timeout ? "the server did not answer in time" : ec.message());
    mQueue.front().retried = true;
    // The request is still at the front of the queue, so send picks it up again after connecting.
    return connect();
  }
  // The read's deadline must not stay on a connection that may now sit idle.
  mStream.expires_never();
  mReused = true;
  HttpAnswer answer{true, static_cast<int>(mResponse.result_int()), std::move(mResponse.body()), ""};
  // When the connection is not to be kept, mConnected turns false and the next request opens a new
  // one.
  if (!mResponse.keep_alive()) dropSocket();
  auto done = std::move(mQueue.front().done);
  mQueue.pop_front();
  done(std::move(answer));
  startNext();
}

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
  mStream.socket().shutdown(tcp::socket::shutdown_both, ignored);
  mStream.socket().close(ignored);
  // Leftover bytes belong to the old connection and would be read as the start of the next answer.
  mBuffer.clear();
  mConnected = false;
  mReused = false;
}

}  // namespace engine::net
