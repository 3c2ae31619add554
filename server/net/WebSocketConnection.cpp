#include "server/net/WebSocketConnection.h"

#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "server/common/Log.h"

namespace server::net {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;
namespace asio = boost::asio;

namespace {

constexpr std::size_t kReadChunk = 2048;
// How long a closing connection waits for its peer to finish the close.
constexpr std::chrono::seconds kCloseTimeout{5};
// Big write buffers left by a burst are given back rather than kept per connection.
constexpr std::size_t kKeptBufferBytes = 64 * 1024;

// The io_context executor under a stream's polymorphic one: the server's
// connections always run on an io_context.
template <class Stream>
boost::asio::io_context::executor_type contextExecutorOf(Stream& stream) {
  const auto polymorphic = stream.get_executor();
  const auto* executor = polymorphic.template target<boost::asio::io_context::executor_type>();
  if (!executor) throw std::logic_error("a WebSocket connection must run on an io_context");
  return *executor;
}

std::size_t threadOf(const WebSocketHub& hub, const boost::asio::any_io_executor& executor) {
  if (!hub.threads()) return 0;
  const std::size_t index = hub.threads()->indexOf(executor);
  return index < hub.threads()->size() ? index : 0;
}

}  // namespace

template <class Stream>
WebSocketConnection<Stream>::WebSocketConnection(Stream&& stream, const WebSocketEndpoint& endpoint, WebSocketHub& hub,
                                                 std::string remoteAddress,
                                                 std::shared_ptr<boost::asio::ssl::context> tls,
                                                 std::shared_ptr<void> addressPlace)
    : mTls(std::move(tls)),
      mAddressPlace(std::move(addressPlace)),
      mCloseTimer(stream.get_executor()),
      mReader(endpoint.limits.maxFrameBytes),
      mEndpoint(endpoint),
      mHub(hub),
      mRemoteAddress(std::move(remoteAddress)),
      mId(hub.nextConnectionId()),
      mLastReceived(hub.now()),
      mThread(threadOf(hub, stream.get_executor())),
      mExecutor(contextExecutorOf(stream)) {
  mHandshake.emplace(std::move(stream));
}

// Every completion runs on the connection's thread of the moment, whichever
// reactor or timer queue produced it.
template <class Stream>
template <class Handler>
auto WebSocketConnection<Stream>::onThisThread(Handler&& handler) {
  return asio::bind_executor(mExecutor, std::forward<Handler>(handler));
}

template <class Stream>
void WebSocketConnection<Stream>::start(http::request<http::string_body> upgrade) {
  mUpgrade = std::move(upgrade);
  auto& ws = *mHandshake;
  beast::get_lowest_layer(ws).expires_never();
  websocket::stream_base::timeout timeout{};
  timeout.handshake_timeout = std::chrono::seconds(10);
  timeout.idle_timeout = websocket::stream_base::none();
  timeout.keep_alive_pings = false;
  ws.set_option(timeout);
  ws.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& response) { response.set(http::field::server, "ginrummy-server"); }));
  ws.async_accept(mUpgrade,
                  onThisThread(beast::bind_front_handler(&WebSocketConnection::onAccept, this->shared_from_this())));
}

template <class Stream>
void WebSocketConnection<Stream>::onAccept(beast::error_code ec) {
  mUpgrade = {};
  if (ec) {
    log::info(mEndpoint.serviceName, "handshake from " + mRemoteAddress + " failed: " + ec.message());
    return;
  }
  if constexpr (std::is_same_v<Stream, TlsStream>) {
    mTransport.emplace(std::move(mHandshake->next_layer()));
  } else {
    mTransport.emplace(mHandshake->next_layer().release_socket());
  }
  mOpen = true;
  mIn.resize(kReadChunk);
  mLastReceived.store(mHub.now(), std::memory_order_relaxed);
  // The handshake stream is done with; free it once its operation has
  // unwound, then open (on the service's own thread when it has one).
  asio::post(mExecutor, [self = this->shared_from_this()] {
    self->mHandshake.reset();
    const auto& pinned = self->mEndpoint.thread;
    if (pinned && self->mHub.threads() && *pinned < self->mHub.threads()->size() && *pinned != self->mThread) {
      self->mMove = Move{*pinned, [self = self.get()] { self->opened(); }};
      return self->continueMove();
    }
    self->opened();
    self->readNext();
  });
}

template <class Stream>
void WebSocketConnection<Stream>::opened() {
  mHub.track(mId, this->weak_from_this(), mEndpoint.limits.idleLimit);
  log::info(mEndpoint.serviceName, "connection " + std::to_string(mId) + " opened from " + mRemoteAddress);
  mEndpoint.handler->onOpen(this->shared_from_this());
}

template <class Stream>
void WebSocketConnection<Stream>::moveTo(std::size_t thread, std::function<void()> arrived) {
  IoThreads* threads = mHub.threads();
  if (!threads || thread >= threads->size() || thread == mThread || mMove) {
    asio::post(mExecutor, std::move(arrived));  // nowhere to go: it arrives where it is
    return;
  }
  mMove = Move{thread, std::move(arrived)};
  // Between messages nothing else comes back here: stop the read now. In a
  // handler call, the frames' loop moves on once it returns.
  if (mReading) continueMove();
}

template <class Stream>
void WebSocketConnection<Stream>::run(std::function<void()> job) {
  std::lock_guard lock(mThreadMutex);
  if (mInTransit) {
    mRunOnArrival.push_back(std::move(job));
    return;
  }
  asio::post(mExecutor, [self = this->shared_from_this(), thread = mThread, job = std::move(job)]() mutable {
    {
      std::unique_lock here(self->mThreadMutex);
      if (self->mInTransit || self->mThread != thread) {
        here.unlock();
        return self->run(std::move(job));  // it moved on meanwhile: follow it
      }
    }
    job();
  });
}

template <class Stream>
void WebSocketConnection<Stream>::abort() {
  mCloseTimer.cancel();
  beast::error_code ignored;
  if (mTransport) socket().close(ignored);  // the pending read ends and finishes the connection
}

template <class Stream>
void WebSocketConnection<Stream>::continueMove() {
  if (!mMove || mWriting || mFlushPosted) return;  // onWrite and the posted flush come back here
  if (mReading) {
    // Asked between messages: the pending read stops (its bytes stay in the
    // socket) and onRead comes back. Nothing else is pending to be cancelled.
    beast::error_code ignored;
    socket().cancel(ignored);
    return;
  }
  handOver();
}

template <class Stream>
void WebSocketConnection<Stream>::handOver() {
  Move move = std::move(*mMove);
  mMove.reset();
  auto& target = mHub.threads()->context(move.thread);
  // Nothing is pending on the socket now (no read is started while a move
  // waits, and the writes are done): take it off this reactor, onto the target's.
  auto& transportSocket = socket();
  if (transportSocket.is_open()) {
    beast::error_code ec;
    auto moved = moveSocket(transportSocket, target, ec);
    if (!ec || !transportSocket.is_open()) transportSocket = std::move(moved);  // a failure: the next read ends it
  }
  // A closing connection's timer is armed again over there.
  mCloseTimer.cancel();
  mCloseTimer = asio::steady_timer(target);
  {
    std::lock_guard lock(mThreadMutex);
    mThread = move.thread;
    mExecutor = target.get_executor();
    mInTransit = true;
  }
  asio::post(mExecutor, [self = this->shared_from_this(), arrived = std::move(move.arrived)]() mutable {
    self->arrive(std::move(arrived));
  });
}

template <class Stream>
void WebSocketConnection<Stream>::arrive(std::function<void()> arrived) {
  std::vector<std::function<void()>> jobs;
  {
    std::lock_guard lock(mThreadMutex);
    mInTransit = false;
    jobs.swap(mRunOnArrival);
  }
  if (mClosing && !mFinished) armCloseTimer();
  arrived();
  for (auto& job : jobs) job();
  if (mEndAfterMove) return finish(*std::exchange(mEndAfterMove, std::nullopt));
  handleFrames();  // those that came with the one that moved it
  afterFrames();
}

template <class Stream>
void WebSocketConnection<Stream>::readNext() {
  // Room for the whole frame at the front once its size is known (the reader
  // refuses frames over the limit from their header), else for a fresh chunk.
  const std::size_t frame = FrameReader::frameSize(mIn.data(), mInSize);
  const std::size_t wanted = std::max(frame, mInSize + kReadChunk / 2);
  if (mIn.size() < wanted) mIn.resize(std::max(wanted, mIn.size() * 2));
  mReading = true;
  mTransport->async_read_some(
      asio::buffer(mIn.data() + mInSize, mIn.size() - mInSize),
      onThisThread(beast::bind_front_handler(&WebSocketConnection::onRead, this->shared_from_this())));
}

template <class Stream>
void WebSocketConnection<Stream>::onRead(beast::error_code ec, std::size_t bytes) {
  mReading = false;
  if (ec) {
    if (ec == asio::error::operation_aborted && mMove) return continueMove();  // stopped to move
    finish(mCloseReason.empty() ? "connection lost: " + ec.message() : mCloseReason);
    return;
  }
  mLastReceived.store(mHub.now(), std::memory_order_relaxed);
  mInSize += bytes;
  handleFrames();
  afterFrames();
}

template <class Stream>
void WebSocketConnection<Stream>::afterFrames() {
  // A move waits with no read pending; the frames left are handled there.
  if (mMove) return continueMove();
  if constexpr (std::is_same_v<Stream, TlsStream>) {
    // Over TLS the end is TLS's own close (close_notify both ways), which
    // reads the peer's alert itself: no frame read may be left pending.
    if (mPeerClosed) return shutdownTls();
  }
  // Reading goes on while closing: the peer's end of the stream finishes it.
  readNext();
}

template <class Stream>
void WebSocketConnection<Stream>::handleFrames() {
  std::size_t at = 0;
  while (!mClosing && !mMove && at < mInSize) {
    const FrameStep step = mReader.next(mIn.data() + at, mInSize - at);
    if (step.kind == FrameStep::Kind::NeedMore) break;
    if (step.kind == FrameStep::Kind::Fault) {
      startClosing(closePayload(step.faultCode, step.faultReason), step.faultReason);
      break;
    }
    at += step.consumed;
    if (step.kind == FrameStep::Kind::Message) handleMessage(step);
  }
  if (mClosing) {
    mInSize = 0;  // nothing more is read as frames
    if (mIn.size() > kReadChunk) mIn.assign(kReadChunk, 0);
    return;
  }
  if (at > 0) {
    std::memmove(mIn.data(), mIn.data() + at, mInSize - at);
    mInSize -= at;
  }
  if (mInSize == 0 && mIn.size() > kKeptBufferBytes) mIn.assign(kReadChunk, 0);
}

template <class Stream>
void WebSocketConnection<Stream>::handleMessage(const FrameStep& step) {
  switch (step.opcode) {
    case Opcode::Text: mEndpoint.handler->onText(*this, step.payload); break;
    case Opcode::Binary: close(CloseCode::UnsupportedData, "binary frames are not accepted"); break;
    case Opcode::Ping: queue(Opcode::Pong, step.payload); break;
    case Opcode::Close: {
      mPeerClosed = true;
      const ClosePayload peer = parseClosePayload(step.payload);
      if (!peer.valid) {
        const char* why =
            peer.faultCode == kInvalidPayload ? "close reason is not valid UTF-8" : "malformed close frame";
        startClosing(closePayload(peer.faultCode, why), why);
        break;
      }
      std::string reason = "closed by client (code " + std::to_string(peer.code) + ")";
      if (!peer.reason.empty()) reason += ": " + peer.reason;
      // The answer echoes the peer's code (none when it gave none).
      startClosing(peer.code == kNoStatus ? std::string() : closePayload(peer.code, ""), reason);
      break;
    }
    case Opcode::Pong:
    case Opcode::Continuation: break;
  }
}

template <class Stream>
void WebSocketConnection<Stream>::send(std::string text) {
  queue(Opcode::Text, text);
}

template <class Stream>
void WebSocketConnection<Stream>::queue(Opcode opcode, std::string_view payload) {
  if (mClosing || mFinished) return;
  if (mOutbox.size() + mInFlight.size() + payload.size() > mEndpoint.limits.maxQueuedBytes) {
    // Keep only the frames being written; the rest would never arrive in time.
    mOutbox.clear();
    close(CloseCode::PolicyViolation, "client does not read its messages");
    return;
  }
  appendFrame(mOutbox, opcode, payload);
  scheduleFlush();
}

template <class Stream>
void WebSocketConnection<Stream>::close(CloseCode code, std::string reason) {
  if (mClosing || mFinished) return;
  if (!mOpen) {
    mClosing = true;
    mCloseReason = std::move(reason);
    return;
  }
  const auto wireCode = static_cast<std::uint16_t>(code);
  startClosing(closePayload(wireCode, reason), reason);
}

template <class Stream>
void WebSocketConnection<Stream>::startClosing(std::string payload, std::string reason) {
  if (mClosing || mFinished) return;
  appendFrame(mOutbox, Opcode::Close, payload);
  mClosing = true;
  mCloseReason = std::move(reason);
  scheduleFlush();
  armCloseTimer();
}

template <class Stream>
void WebSocketConnection<Stream>::armCloseTimer() {
  mCloseTimer.expires_after(kCloseTimeout);
  mCloseTimer.async_wait(onThisThread([self = this->shared_from_this()](beast::error_code ec) {
    if (ec || self->mFinished) return;
    beast::error_code ignored;
    self->socket().close(ignored);  // the pending read ends and finishes the connection
  }));
}

template <class Stream>
void WebSocketConnection<Stream>::scheduleFlush() {
  // Frames queued while this handler runs leave together in one write.
  if (mWriting || mFlushPosted) return;
  mFlushPosted = true;
  asio::post(mExecutor, [self = this->shared_from_this()] {
    self->mFlushPosted = false;
    self->flush();
    self->continueMove();
  });
}

template <class Stream>
void WebSocketConnection<Stream>::flush() {
  if (mWriting || mFinished || mOutbox.empty()) return;
  mInFlight.swap(mOutbox);
  mOutbox.clear();
  mWriting = true;
  asio::async_write(*mTransport, asio::buffer(mInFlight),
                    onThisThread(beast::bind_front_handler(&WebSocketConnection::onWrite, this->shared_from_this())));
}

template <class Stream>
void WebSocketConnection<Stream>::onWrite(beast::error_code ec, std::size_t bytes) {
  written(ec, bytes);
  continueMove();
}

template <class Stream>
void WebSocketConnection<Stream>::written(beast::error_code ec, std::size_t) {
  mWriting = false;
  mInFlight.clear();
  if (mInFlight.capacity() > kKeptBufferBytes) mInFlight.shrink_to_fit();
  if (ec) {
    mOutbox.clear();
    mClosing = true;
    if (mCloseReason.empty()) mCloseReason = "connection lost: " + ec.message();
    beast::error_code ignored;
    socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    return;  // the pending read fails next and finishes the connection
  }
  if (!mOutbox.empty()) return flush();
  if (mClosing && !mSendShutDown) {
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      if (mPeerClosed) shutdownTls();  // else once the peer's close frame has come
      return;
    }
    // The close frame is out: end our half so that the peer closes its own.
    mSendShutDown = true;
    beast::error_code ignored;
    socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  }
}

template <class Stream>
void WebSocketConnection<Stream>::shutdownTls() {
  if constexpr (std::is_same_v<Stream, TlsStream>) {
    if (mSendShutDown || mWriting || !mOutbox.empty() || mFinished) return;  // onWrite comes back here
    mSendShutDown = true;
    mTransport->async_shutdown(onThisThread([self = this->shared_from_this()](beast::error_code) {
      self->finish(self->mCloseReason.empty() ? "closed" : self->mCloseReason);
    }));
  }
}

template <class Stream>
void WebSocketConnection<Stream>::finish(const std::string& reason) {
  if (mFinished) return;
  if (mMove) {
    // The service's last word on the connection comes on the thread it moves to.
    mClosing = true;
    if (!mEndAfterMove) mEndAfterMove = reason;
    return continueMove();
  }
  mFinished = true;
  mClosing = true;
  mOutbox.clear();
  mCloseTimer.cancel();
  beast::error_code ignored;
  if (mTransport) socket().close(ignored);
  if (!mOpen) return;
  mHub.untrack(mId);
  log::info(mEndpoint.serviceName,
            "connection " + std::to_string(mId) + " from " + mRemoteAddress + " closed: " + reason);
  mEndpoint.handler->onClose(*this);
}

template <class Stream>
asio::ip::tcp::socket& WebSocketConnection<Stream>::socket() {
  if constexpr (std::is_same_v<Stream, TlsStream>) {
    return beast::get_lowest_layer(*mTransport).socket();
  } else {
    return *mTransport;
  }
}

template class WebSocketConnection<PlainStream>;
template class WebSocketConnection<TlsStream>;

}  // namespace server::net
