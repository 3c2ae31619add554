/*
 * Runs one client WebSocket connection as a chain of asynchronous steps on the I/O thread:
 * resolve, connect, an optional TLS handshake, then the WebSocket handshake, a read loop and a
 * write queue. Public calls that touch this state post themselves to the I/O context, so it needs
 * no lock. Results travel the other way through deliver(), which runs the handlers on the main
 * thread. A pending network step holds a shared pointer to the session, while timers and delivered
 * calls hold weak ones. Closing is recorded first and reported once, by finish(), when the step
 * then pending ends.
 */
#include "engine/net/WebSocketSession.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace engine::net {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

struct WebSocketSession::Streams {
  std::unique_ptr<websocket::stream<beast::tcp_stream>> plain;
  std::unique_ptr<websocket::stream<beast::ssl_stream<beast::tcp_stream>>> secure;
};

// Both branches are compiled, so a step is a generic lambda whose body must be valid for either
// stream type.
template <class Step>
void WebSocketSession::withStream(Step&& step) {
  if (mStreams->secure) {
    step(*mStreams->secure);
  } else {
    step(*mStreams->plain);
  }
}

// The layer that holds the socket and the connect deadlines, the same type with or without TLS.
beast::tcp_stream& WebSocketSession::tcpLayer() {
  return mStreams->secure ? beast::get_lowest_layer(*mStreams->secure) : beast::get_lowest_layer(*mStreams->plain);
}

namespace {
constexpr auto connectTimeout = std::chrono::seconds(10);
// A server silent this long is taken for lost (it answers our pings).
constexpr auto keepAliveIdle = std::chrono::seconds(30);
}  // namespace

// The session must be owned by a shared_ptr, because its steps call shared_from_this().
std::shared_ptr<WebSocketSession> WebSocketSession::create(IoThread& io, MainThreadQueue& mainThread,
                                                           Handlers handlers) {
  return std::make_shared<WebSocketSession>(io, mainThread, std::move(handlers));
}

WebSocketSession::WebSocketSession(IoThread& io, MainThreadQueue& mainThread, Handlers handlers)
    : mIoThread(io),
      mIo(io.context()),
      mMainThread(mainThread),
      mHandlers(std::move(handlers)),
      mResolver(mIo),
      mStreams(std::make_unique<Streams>()),
      mCloseTimer(mIo),
      mKeepAliveTimer(mIo) {
  // A plain stream until open() knows the address; closing before then
  // needs a socket to close.
  mStreams->plain = std::make_unique<websocket::stream<beast::tcp_stream>>(mIo);
}

// Defined here because Streams is an incomplete type in the header, and unique_ptr needs the full
// type to delete it.
WebSocketSession::~WebSocketSession() = default;

// mDetached is read when the call runs, not when it is posted, so detach() also silences calls
// already queued. The owner must keep its pointer until onClosed: a session destroyed earlier
// drops what is still waiting.
void WebSocketSession::deliver(std::function<void(Handlers&)> call) {
  mMainThread.post([weak = weak_from_this(), call = std::move(call)] {
    const auto self = weak.lock();
    if (!self || self->mDetached) return;
    call(self->mHandlers);
  });
}

void WebSocketSession::open(WebSocketUrl url) {
  boost::asio::post(mIo, [self = shared_from_this(), url = std::move(url)]() mutable {
    self->mUrl = std::move(url);
    // A close that arrived before open() had no pending step to report it, so it is reported here.
    if (self->mClosing) return self->finish(self->mCloseKind, self->mCloseReason);
    if (self->mUrl.secure) {
      std::string error;
      auto* context = self->mIoThread.tls().context(error);
      if (!context) return self->finish(CloseKind::ConnectFailed, error);
      self->mStreams->secure =
          std::make_unique<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>(self->mIo, *context);
      // From here withStream() and tcpLayer() pick the secure stream; the resolver has not
      // started, so nothing is using the plain one.
      self->mStreams->plain.reset();
      ClientTls::expectHost(self->mStreams->secure->next_layer().native_handle(), self->mUrl.host);
    }
    self->mResolver.async_resolve(self->mUrl.host, self->mUrl.port,
                                  beast::bind_front_handler(&WebSocketSession::onResolved, self));
  });
}

void WebSocketSession::onResolved(beast::error_code ec, tcp::resolver::results_type results) {
  // Checked before ec in each connecting step: abandoning the attempt makes the step fail, and
  // that error must not replace the recorded close kind with ConnectFailed.
  if (mClosing) return finish(mCloseKind, mCloseReason);
  if (ec) return finish(CloseKind::ConnectFailed, "cannot resolve " + mUrl.host + ": " + ec.message());
  tcpLayer().expires_after(connectTimeout);
  tcpLayer().async_connect(results, beast::bind_front_handler(&WebSocketSession::onConnected, shared_from_this()));
}

void WebSocketSession::onConnected(beast::error_code ec, tcp::endpoint) {
  if (mClosing) return finish(mCloseKind, mCloseReason);
  if (ec)
    return finish(CloseKind::ConnectFailed, "cannot connect to " + mUrl.host + ":" + mUrl.port + ": " + ec.message());
  beast::error_code ignored;
  // Sends small frames at once instead of letting TCP gather them. A failure is ignored because
  // the connection works without the option.
  tcpLayer().socket().set_option(tcp::no_delay(true), ignored);
  if (!mStreams->secure) return startWebSocketHandshake();
  // Gives the TLS handshake its own ten seconds rather than what the connect left over.
  tcpLayer().expires_after(connectTimeout);
  mStreams->secure->next_layer().async_handshake(
      boost::asio::ssl::stream_base::client,
      beast::bind_front_handler(&WebSocketSession::onTlsHandshake, shared_from_this()));
}

void WebSocketSession::onTlsHandshake(beast::error_code ec) {
  if (mClosing) return finish(mCloseKind, mCloseReason);
  if (ec) {
    return finish(CloseKind::ConnectFailed,
                  "TLS handshake with " + mUrl.host + " failed: " +
                      ClientTls::describeFailure(mStreams->secure->next_layer().native_handle(), ec.message()));
  }
  startWebSocketHandshake();
}

void WebSocketSession::startWebSocketHandshake() {
  // The WebSocket stream keeps its own timeouts from here on; a deadline left on the TCP layer
  // would cut the open connection.
  tcpLayer().expires_never();
  websocket::stream_base::timeout timeout{};
  timeout.handshake_timeout = connectTimeout;
  timeout.idle_timeout = keepAliveIdle;
  timeout.keep_alive_pings = true;
  withStream([&](auto& ws) {
    ws.set_option(timeout);
    // A message above 1 MiB makes the read fail, which ends the session as Lost.
    ws.read_message_max(1024 * 1024);
    ws.async_handshake(mUrl.host + ":" + mUrl.port, mUrl.path,
                       beast::bind_front_handler(&WebSocketSession::onHandshake, shared_from_this()));
  });
}

void WebSocketSession::onHandshake(beast::error_code ec) {
  if (mClosing) return finish(mCloseKind, mCloseReason);
  if (ec) return finish(CloseKind::ConnectFailed, "WebSocket handshake with " + mUrl.host + " failed: " + ec.message());
  mOpen = true;
  withStream([](auto& ws) { ws.text(true); });
  // Posted before the first read starts, so onOpen is queued ahead of any onText.
  deliver([](Handlers& h) {
    if (h.onOpen) h.onOpen();
  });
  mLastSent = Clock::now();
  readNext();
  scheduleKeepAlive();
  // Frames given to send() while connecting have been waiting in the queue.
  if (!mQueue.empty()) writeNext();
}

// Looks twice per interval. With the default 10 s and a last send 1 s after opening, the checks at
// 5 s and 10 s find 4 s and 9 s of quiet, and the one at 15 s finds 14 s and sends; the gap thus
// stays below about one and a half intervals.
void WebSocketSession::scheduleKeepAlive() {
  mKeepAliveTimer.expires_after(mKeepAliveInterval / 2);
  mKeepAliveTimer.async_wait([weak = weak_from_this()](beast::error_code ec) {
    const auto self = weak.lock();
    if (ec || !self || self->mFinished) return;
    // Receiving does not count: an application in the background may only
    // be receiving its opponent's calls.
    const bool quiet = self->mQueue.empty() && Clock::now() - self->mLastSent >= self->mKeepAliveInterval;
    // An empty frame turns the keep-alive off. The frame joins the ordinary queue, since only one
    // write may be in progress.
    if (!self->mClosing && !self->mKeepAliveFrame.empty() && quiet) {
      self->mQueue.push_back(self->mKeepAliveFrame);
      if (!self->mWriting) self->writeNext();
    }
    self->scheduleKeepAlive();
  });
}

// Keeps one read pending while the connection is open. Its failure is what ends an open session,
// so the other paths only have to make it fail.
void WebSocketSession::readNext() {
  withStream([this](auto& ws) {
    ws.async_read(mBuffer, [self = shared_from_this(), &ws](beast::error_code ec, std::size_t) {
      if (ec) {
        if (self->mClosing) return self->finish(self->mCloseKind, self->mCloseReason);
        if (ec == websocket::error::closed) {
          const std::string reason(ws.reason().reason.c_str());
          return self->finish(CloseKind::ByServer, reason.empty() ? "closed by the server" : reason);
        }
        return self->finish(CloseKind::Lost, "connection lost: " + ec.message());
      }
      // Taken on the I/O thread, so the wait for the next frame of the main loop is not counted in
      // it.
      const auto received = Clock::now();
      std::string text = beast::buffers_to_string(self->mBuffer.data());
      // Reads append to the buffer; without emptying it the next text would begin with this one.
      self->mBuffer.consume(self->mBuffer.size());
      self->deliver([text = std::move(text), received](Handlers& h) {
        if (h.onText) h.onText(text, received);
      });
      self->readNext();
    });
  });
}

void WebSocketSession::send(std::string text) {
  boost::asio::post(mIo, [self = shared_from_this(), text = std::move(text)]() mutable {
    // Once closing has begun new frames are dropped, so the queue can drain and the close frame
    // can follow.
    if (self->mClosing || self->mFinished) return;
    self->mQueue.push_back(std::move(text));
    if (self->mOpen && !self->mWriting) self->writeNext();
  });
}

void WebSocketSession::writeNext() {
  mWriting = true;
  withStream([this](auto& ws) {
    // The buffer points into the front string, which must stay in place until the write completes.
    // Appending to a deque does not move its elements, and the front is popped only in the
    // handler.
    ws.async_write(boost::asio::buffer(mQueue.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->mWriting = false;
      if (ec) {
        self->mQueue.clear();
        beast::error_code ignored;
        self->tcpLayer().socket().shutdown(tcp::socket::shutdown_both, ignored);
        return;  // the read fails next and reports the loss
      }
      self->mLastSent = Clock::now();
      self->mQueue.pop_front();
      if (!self->mQueue.empty()) return self->writeNext();
      // A close requested while frames were waiting is taken up again here, with the kind and
      // reason recorded then.
      if (self->mClosing && !self->mCloseSent) self->startClose(self->mCloseKind, self->mCloseReason);
    });
  });
}

void WebSocketSession::close(std::string reason) {
  boost::asio::post(mIo, [self = shared_from_this(), reason = std::move(reason)]() mutable {
    self->startClose(CloseKind::ByClient, std::move(reason));
  });
}

void WebSocketSession::closeAfter(std::chrono::milliseconds delay, std::string reason) {
  boost::asio::post(mIo, [self = shared_from_this(), delay, reason = std::move(reason)]() mutable {
    if (self->mFinished) return;
    // Setting a new expiry cancels the earlier wait, so a second closeAfter() replaces the first.
    self->mCloseTimer.expires_after(delay);
    self->mCloseTimer.async_wait([weak = std::weak_ptr(self), reason = std::move(reason)](beast::error_code ec) {
      const auto session = weak.lock();
      if (!ec && session) session->startClose(CloseKind::Timer, reason);
    });
  });
}

void WebSocketSession::cancelCloseTimer() {
  // Stops only a wait still running; a close that has already started goes on.
  boost::asio::post(mIo, [self = shared_from_this()] { self->mCloseTimer.cancel(); });
}

void WebSocketSession::startClose(CloseKind kind, std::string reason) {
  if (mFinished) return;
  // The first request decides what is reported: a close() during a Timer close still ends as
  // Timer.
  if (!mClosing) {
    mClosing = true;
    mCloseKind = kind;
    mCloseReason = std::move(reason);
  }
  if (!mOpen) {
    // Still connecting: abandon it; the pending step reports the close.
    mResolver.cancel();
    beast::error_code ignored;
    tcpLayer().socket().close(ignored);
    return;
  }
  if (mWriting || !mQueue.empty() || mCloseSent) return;  // frames first, then the close frame
  mCloseSent = true;
  websocket::close_reason closeReason;
  closeReason.code = websocket::close_code::normal;
  withStream([&](auto& ws) {
    ws.async_close(closeReason, [self = shared_from_this()](beast::error_code ec) {
      // If the close handshake fails, closing the socket is what makes the pending read end.
      if (!ec) return;  // the pending read ends and reports
      beast::error_code ignored;
      self->tcpLayer().socket().close(ignored);
    });
  });
}

// Several paths may arrive here, but only the first reports. Setting mClosing as well makes send()
// refuse later frames.
void WebSocketSession::finish(CloseKind kind, std::string reason) {
  if (mFinished) return;
  mFinished = true;
  mClosing = true;
  mCloseTimer.cancel();
  mKeepAliveTimer.cancel();
  deliver([kind, reason = std::move(reason)](Handlers& h) {
    if (h.onClosed) h.onClosed(kind, reason);
  });
}

}  // namespace engine::net
