#pragma once
// A server-side WebSocket connection, in the clear or over TLS: accepts the
// upgrade, reads text frames into its service, writes queued frames in order,
// closes with a logged reason.
//
// Beast answers the upgrade; after that the connection speaks the framing
// itself, so that every frame queued while one handler runs leaves in a
// single write. The relay sends several small calls at once, and on a busy
// server one system call per frame is most of the cost of relaying.
//
// A connection is served on one I/O thread at a time: every handler of its
// operations is bound to that thread's context. Moving it to another thread
// waits until nothing is being written, then takes the socket off this
// thread's reactor and registers it with the other's (TLS keeps its session:
// only the socket under it moves), so that from then on the other thread
// alone reads, writes and runs the service's calls.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "server/net/HttpSession.h"
#include "server/net/Peer.h"
#include "server/net/WebSocketFrames.h"
#include "server/net/WebSocketHub.h"

namespace server::net {

// What the frames travel on once Beast has answered the upgrade: the bare
// socket in the clear (no timer per operation), the TLS stream otherwise.
template <class Stream>
struct FrameTransport {
  using type = boost::asio::ip::tcp::socket;
};
template <>
struct FrameTransport<TlsStream> {
  using type = TlsStream;
};

// Instantiated for PlainStream and TlsStream.
template <class Stream>
class WebSocketConnection : public Peer, public std::enable_shared_from_this<WebSocketConnection<Stream>> {
 public:
  // `addressPlace`: the connection's place in its address's count.
  WebSocketConnection(Stream&& stream, const WebSocketEndpoint& endpoint, WebSocketHub& hub, std::string remoteAddress,
                      std::shared_ptr<boost::asio::ssl::context> tls, std::shared_ptr<void> addressPlace = nullptr);

  void start(boost::beast::http::request<boost::beast::http::string_body> upgrade);

  std::uint64_t id() const override { return mId; }
  const std::string& remoteAddress() const override { return mRemoteAddress; }
  void send(std::string text) override;
  void close(CloseCode code, std::string reason) override;
  std::chrono::nanoseconds lastReceived() const override { return mLastReceived.load(std::memory_order_relaxed); }
  std::size_t thread() const override { return mThread; }
  void moveTo(std::size_t thread, std::function<void()> arrived) override;
  void run(std::function<void()> job) override;
  void abort() override;

 private:
  using Executor = boost::asio::io_context::executor_type;
  struct Move {
    std::size_t thread = 0;
    std::function<void()> arrived;
  };

  template <class Handler>
  auto onThisThread(Handler&& handler);
  void onAccept(boost::beast::error_code ec);
  void opened();
  void readNext();
  void onRead(boost::beast::error_code ec, std::size_t bytes);
  void afterFrames();
  void continueMove();
  void handOver();
  void arrive(std::function<void()> arrived);
  void armCloseTimer();
  void handleFrames();
  void handleMessage(const FrameStep& step);
  void startClosing(std::string closeFramePayload, std::string reason);
  void queue(Opcode opcode, std::string_view payload);
  void scheduleFlush();
  void flush();
  void onWrite(boost::beast::error_code ec, std::size_t bytes);
  void written(boost::beast::error_code ec, std::size_t bytes);
  void finish(const std::string& reason);
  void shutdownTls();
  boost::asio::ip::tcp::socket& socket();

  std::shared_ptr<boost::asio::ssl::context> mTls;  // before the streams that refer to it
  std::shared_ptr<void> mAddressPlace;
  std::optional<boost::beast::websocket::stream<Stream>> mHandshake;
  boost::beast::http::request<boost::beast::http::string_body> mUpgrade;
  std::optional<typename FrameTransport<Stream>::type> mTransport;  // once the upgrade is answered
  boost::asio::steady_timer mCloseTimer;
  FrameReader mReader;
  std::vector<char> mIn;  // received bytes not yet read as frames
  std::size_t mInSize = 0;
  const WebSocketEndpoint& mEndpoint;
  WebSocketHub& mHub;
  std::string mRemoteAddress;
  std::uint64_t mId;
  std::atomic<std::chrono::nanoseconds> mLastReceived;

  // The thread the connection is served on. Only that thread changes them,
  // under the mutex, when it hands the connection over; run() reads them
  // from anywhere under the mutex.
  std::size_t mThread = 0;
  Executor mExecutor;
  mutable std::mutex mThreadMutex;
  bool mInTransit = false;                           // handed over, not yet arrived
  std::vector<std::function<void()>> mRunOnArrival;  // run() calls made meanwhile
  std::optional<Move> mMove;                         // asked for, waiting for the writes to end
  std::optional<std::string> mEndAfterMove;          // it ended while a move waited: finished once moved
  bool mReading = false;                             // a read is pending

  std::string mOutbox;    // frames waiting for the next write
  std::string mInFlight;  // frames being written
  bool mWriting = false;
  bool mFlushPosted = false;
  bool mOpen = false;
  bool mClosing = false;  // a close frame is queued or sent; nothing else goes out
  bool mSendShutDown = false;
  bool mPeerClosed = false;  // the peer's close frame has come
  bool mFinished = false;
  std::string mCloseReason;  // what the log says when the connection ends
};

}  // namespace server::net
