#pragma once
// A server-side WebSocket connection: accepts the upgrade, reads text frames
// into its service, writes queued frames in order, closes with a logged reason.
#include <deque>
#include <memory>
#include <string>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "server/net/Peer.h"
#include "server/net/WebSocketHub.h"

namespace server::net {

class WebSocketConnection : public Peer, public std::enable_shared_from_this<WebSocketConnection> {
 public:
  WebSocketConnection(boost::beast::tcp_stream&& stream, const WebSocketEndpoint& endpoint, WebSocketHub& hub,
                      std::string remoteAddress);

  void start(boost::beast::http::request<boost::beast::http::string_body> upgrade);

  std::uint64_t id() const override { return mId; }
  const std::string& remoteAddress() const override { return mRemoteAddress; }
  void send(std::string text) override;
  void close(CloseCode code, std::string reason) override;
  std::chrono::steady_clock::time_point lastReceived() const override { return mLastReceived; }

 private:
  void onAccept(boost::beast::error_code ec);
  void readNext();
  void onRead(boost::beast::error_code ec, std::size_t bytes);
  void writeNext();
  void onWrite(boost::beast::error_code ec, std::size_t bytes);
  void sendClose();
  void finish(const std::string& reason);
  std::string reasonFor(boost::beast::error_code ec) const;

  boost::beast::websocket::stream<boost::beast::tcp_stream> mWs;
  boost::beast::http::request<boost::beast::http::string_body> mUpgrade;
  boost::beast::flat_buffer mBuffer;
  const WebSocketEndpoint& mEndpoint;
  WebSocketHub& mHub;
  std::string mRemoteAddress;
  std::uint64_t mId;
  std::chrono::steady_clock::time_point mLastReceived = std::chrono::steady_clock::now();

  std::deque<std::string> mQueue;
  std::size_t mQueuedBytes = 0;
  bool mWriting = false;
  bool mOpen = false;
  bool mClosing = false;
  bool mCloseSent = false;
  bool mFinished = false;
  CloseCode mCloseCode = CloseCode::Normal;
  std::string mCloseReason;
};

}  // namespace server::net
