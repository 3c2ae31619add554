#pragma once
// A client WebSocket connection run on the I/O thread. Its methods may be
// called from the main thread; what it reports is posted to the main-thread
// queue and runs at the start of the next frame. Frames leave in the order
// they were given. A wss:// address is dialled over TLS (ClientTls.h).
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>

#include "engine/core/MainThreadQueue.h"
#include "engine/net/IoThread.h"
#include "engine/net/WebSocketUrl.h"

namespace engine::net {

enum class CloseKind {
  ByClient,       // close() was called
  ConnectFailed,  // never opened
  ByServer,       // the server closed it (its reason is given)
  Lost,           // the network failed
  Timer,          // closeAfter() ran out
};

class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
 public:
  using Clock = std::chrono::steady_clock;
  struct Handlers {
    std::function<void()> onOpen;
    std::function<void(const std::string& text, Clock::time_point received)> onText;
    std::function<void(CloseKind kind, const std::string& reason)> onClosed;
  };

  static std::shared_ptr<WebSocketSession> create(IoThread& io, MainThreadQueue& mainThread, Handlers handlers);

  void open(WebSocketUrl url);
  void send(std::string text);  // kept until the connection is open
  void close(std::string reason);
  // Closes with CloseKind::Timer when the time passes; cancelAfter() stops it.
  void closeAfter(std::chrono::milliseconds delay, std::string reason);
  void cancelCloseTimer();
  // The server drops connections that send no message for its idle limit
  // (control frames do not count); when nothing has been sent for `interval`
  // the session sends `frame`. Set before open().
  void setKeepAlive(std::chrono::milliseconds interval, std::string frame) {
    mKeepAliveInterval = interval;
    mKeepAliveFrame = std::move(frame);
  }
  // Main thread: no handler runs after this (used when the owner goes away).
  void detach() { mDetached = true; }

  WebSocketSession(IoThread& io, MainThreadQueue& mainThread, Handlers handlers);
  ~WebSocketSession();

 private:
  // The WebSocket stream, over TLS or not; made when the address is known.
  struct Streams;
  template <class Step>
  void withStream(Step&& step);
  boost::beast::tcp_stream& tcpLayer();

  void onResolved(boost::beast::error_code ec, boost::asio::ip::tcp::resolver::results_type results);
  void onConnected(boost::beast::error_code ec, boost::asio::ip::tcp::endpoint endpoint);
  void onTlsHandshake(boost::beast::error_code ec);
  void startWebSocketHandshake();
  void onHandshake(boost::beast::error_code ec);
  void readNext();
  void writeNext();
  void scheduleKeepAlive();
  void startClose(CloseKind kind, std::string reason);
  void finish(CloseKind kind, std::string reason);
  void deliver(std::function<void(Handlers&)> call);

  IoThread& mIoThread;
  boost::asio::io_context& mIo;
  MainThreadQueue& mMainThread;
  Handlers mHandlers;
  bool mDetached = false;  // main thread only

  // I/O thread only.
  boost::asio::ip::tcp::resolver mResolver;
  std::unique_ptr<Streams> mStreams;
  boost::asio::steady_timer mCloseTimer;
  boost::asio::steady_timer mKeepAliveTimer;
  std::chrono::milliseconds mKeepAliveInterval{10'000};
  Clock::time_point mLastSent{};
  std::string mKeepAliveFrame;
  boost::beast::flat_buffer mBuffer;
  WebSocketUrl mUrl;
  std::deque<std::string> mQueue;
  bool mOpen = false;
  bool mWriting = false;
  bool mClosing = false;
  bool mCloseSent = false;
  bool mFinished = false;
  CloseKind mCloseKind = CloseKind::ByClient;
  std::string mCloseReason;
};

}  // namespace engine::net
