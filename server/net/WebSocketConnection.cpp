#include "server/net/WebSocketConnection.h"

#include <cstring>
#include <type_traits>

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
      mLastReceived(hub.now()) {
  mHandshake.emplace(std::move(stream));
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
  ws.async_accept(mUpgrade, beast::bind_front_handler(&WebSocketConnection::onAccept, this->shared_from_this()));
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
  // The handshake stream is done with; free it once its operation has unwound.
  asio::post(mCloseTimer.get_executor(), [self = this->shared_from_this()] { self->mHandshake.reset(); });
  mOpen = true;
  mIn.resize(kReadChunk);
  mLastReceived = mHub.now();
  mHub.track(mId, this->weak_from_this(), mEndpoint.limits.idleLimit);
  log::info(mEndpoint.serviceName, "connection " + std::to_string(mId) + " opened from " + mRemoteAddress);
  mEndpoint.handler->onOpen(this->shared_from_this());
  readNext();
}

template <class Stream>
void WebSocketConnection<Stream>::readNext() {
  // Room for the whole frame at the front once its size is known (the reader
  // refuses frames over the limit from their header), else for a fresh chunk.
  const std::size_t frame = FrameReader::frameSize(mIn.data(), mInSize);
  const std::size_t wanted = std::max(frame, mInSize + kReadChunk / 2);
  if (mIn.size() < wanted) mIn.resize(std::max(wanted, mIn.size() * 2));
  mTransport->async_read_some(asio::buffer(mIn.data() + mInSize, mIn.size() - mInSize),
                              beast::bind_front_handler(&WebSocketConnection::onRead, this->shared_from_this()));
}

template <class Stream>
void WebSocketConnection<Stream>::onRead(beast::error_code ec, std::size_t bytes) {
  if (ec) {
    finish(mCloseReason.empty() ? "connection lost: " + ec.message() : mCloseReason);
    return;
  }
  mLastReceived = mHub.now();
  mInSize += bytes;
  handleFrames();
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
  while (!mClosing && at < mInSize) {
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
  mCloseTimer.expires_after(kCloseTimeout);
  mCloseTimer.async_wait([self = this->shared_from_this()](beast::error_code ec) {
    if (ec || self->mFinished) return;
    beast::error_code ignored;
    self->socket().close(ignored);  // the pending read ends and finishes the connection
  });
}

template <class Stream>
void WebSocketConnection<Stream>::scheduleFlush() {
  // Frames queued while this handler runs leave together in one write.
  if (mWriting || mFlushPosted) return;
  mFlushPosted = true;
  asio::post(mCloseTimer.get_executor(), [self = this->shared_from_this()] {
    self->mFlushPosted = false;
    self->flush();
  });
}

template <class Stream>
void WebSocketConnection<Stream>::flush() {
  if (mWriting || mFinished || mOutbox.empty()) return;
  mInFlight.swap(mOutbox);
  mOutbox.clear();
  mWriting = true;
  asio::async_write(*mTransport, asio::buffer(mInFlight),
                    beast::bind_front_handler(&WebSocketConnection::onWrite, this->shared_from_this()));
}

template <class Stream>
void WebSocketConnection<Stream>::onWrite(beast::error_code ec, std::size_t) {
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
    mTransport->async_shutdown([self = this->shared_from_this()](beast::error_code) {
      self->finish(self->mCloseReason.empty() ? "closed" : self->mCloseReason);
    });
  }
}

template <class Stream>
void WebSocketConnection<Stream>::finish(const std::string& reason) {
  if (mFinished) return;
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
