#include "server/net/WebSocketConnection.h"

#include <boost/asio/buffer.hpp>

#include "server/common/Log.h"

namespace server::net {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;

namespace {

// A close frame's reason holds at most 123 bytes.
std::string clipCloseReason(const std::string& reason) { return reason.substr(0, 123); }

}  // namespace

WebSocketConnection::WebSocketConnection(beast::tcp_stream&& stream, const WebSocketEndpoint& endpoint,
                                         WebSocketHub& hub, std::string remoteAddress)
    : mWs(std::move(stream)),
      mEndpoint(endpoint),
      mHub(hub),
      mRemoteAddress(std::move(remoteAddress)),
      mId(hub.nextConnectionId()) {}

void WebSocketConnection::start(http::request<http::string_body> upgrade) {
  mUpgrade = std::move(upgrade);
  beast::get_lowest_layer(mWs).expires_never();
  websocket::stream_base::timeout timeout{};
  timeout.handshake_timeout = std::chrono::seconds(10);
  // The idle limit is checked by the hub's sweep (see WebSocketHub::closeIdle).
  timeout.idle_timeout = websocket::stream_base::none();
  timeout.keep_alive_pings = false;
  mWs.set_option(timeout);
  mWs.read_message_max(mEndpoint.limits.maxFrameBytes);
  mWs.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& response) { response.set(http::field::server, "ginrummy-server"); }));
  mWs.async_accept(mUpgrade, beast::bind_front_handler(&WebSocketConnection::onAccept, shared_from_this()));
}

void WebSocketConnection::onAccept(beast::error_code ec) {
  mUpgrade = {};
  if (ec) {
    log::info(mEndpoint.serviceName, "handshake from " + mRemoteAddress + " failed: " + ec.message());
    return;
  }
  mOpen = true;
  mWs.text(true);
  mLastReceived = std::chrono::steady_clock::now();
  mHub.track(mId, weak_from_this(), mEndpoint.limits.idleLimit);
  log::info(mEndpoint.serviceName, "connection " + std::to_string(mId) + " opened from " + mRemoteAddress);
  mEndpoint.handler->onOpen(shared_from_this());
  readNext();
}

void WebSocketConnection::readNext() {
  mWs.async_read(mBuffer, beast::bind_front_handler(&WebSocketConnection::onRead, shared_from_this()));
}

void WebSocketConnection::onRead(beast::error_code ec, std::size_t) {
  if (ec) {
    finish(reasonFor(ec));
    return;
  }
  mLastReceived = std::chrono::steady_clock::now();
  if (!mClosing) {
    if (!mWs.got_text()) {
      close(CloseCode::UnsupportedData, "binary frames are not accepted");
    } else {
      const auto data = mBuffer.cdata();
      mEndpoint.handler->onText(*this, std::string_view(static_cast<const char*>(data.data()), data.size()));
    }
  }
  mBuffer.consume(mBuffer.size());
  readNext();  // also receives the peer's answer to our close frame
}

void WebSocketConnection::send(std::string text) {
  if (mClosing || mFinished) return;
  if (mQueuedBytes + text.size() > mEndpoint.limits.maxQueuedBytes) {
    // Keep only the frame being written; the rest would never arrive in time.
    while (mQueue.size() > (mWriting ? 1u : 0u)) {
      mQueuedBytes -= mQueue.back().size();
      mQueue.pop_back();
    }
    close(CloseCode::PolicyViolation, "client does not read its messages");
    return;
  }
  mQueuedBytes += text.size();
  mQueue.push_back(std::move(text));
  if (!mWriting) writeNext();
}

void WebSocketConnection::writeNext() {
  mWriting = true;
  mWs.async_write(boost::asio::buffer(mQueue.front()),
                  beast::bind_front_handler(&WebSocketConnection::onWrite, shared_from_this()));
}

void WebSocketConnection::onWrite(beast::error_code ec, std::size_t) {
  mWriting = false;
  if (ec) {
    mQueue.clear();
    mQueuedBytes = 0;
    mClosing = true;
    beast::error_code ignored;
    beast::get_lowest_layer(mWs).socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    return;  // the pending read fails next and finishes the connection
  }
  mQueuedBytes -= mQueue.front().size();
  mQueue.pop_front();
  if (!mQueue.empty()) {
    writeNext();
  } else if (mClosing && !mCloseSent) {
    sendClose();
  }
}

void WebSocketConnection::close(CloseCode code, std::string reason) {
  if (mClosing || mFinished) return;
  mClosing = true;
  mCloseCode = code;
  mCloseReason = std::move(reason);
  if (!mOpen) return;
  if (!mWriting && mQueue.empty()) sendClose();
}

void WebSocketConnection::sendClose() {
  mCloseSent = true;
  websocket::close_reason reason;
  reason.code = static_cast<std::uint16_t>(mCloseCode);
  reason.reason = clipCloseReason(mCloseReason);
  mWs.async_close(reason, [self = shared_from_this()](beast::error_code ec) {
    if (!ec) return;  // the pending read ends with "closed"
    beast::error_code ignored;
    beast::get_lowest_layer(self->mWs).socket().close(ignored);
  });
}

std::string WebSocketConnection::reasonFor(beast::error_code ec) const {
  if (mClosing && !mCloseReason.empty()) return mCloseReason;
  if (ec == websocket::error::closed) {
    const auto& reason = mWs.reason();
    std::string text = "closed by client (code " + std::to_string(reason.code) + ")";
    if (!reason.reason.empty()) text += ": " + std::string(reason.reason.c_str());
    return text;
  }
  if (ec == beast::error::timeout) return "close handshake timed out";
  if (ec == websocket::error::message_too_big) {
    return "frame larger than " + std::to_string(mEndpoint.limits.maxFrameBytes) + " bytes";
  }
  return "connection lost: " + ec.message();
}

void WebSocketConnection::finish(const std::string& reason) {
  if (mFinished) return;
  mFinished = true;
  mClosing = true;
  if (!mOpen) return;
  mHub.untrack(mId);
  log::info(mEndpoint.serviceName, "connection " + std::to_string(mId) + " from " + mRemoteAddress + " closed: " + reason);
  mEndpoint.handler->onClose(*this);
}

}  // namespace server::net
