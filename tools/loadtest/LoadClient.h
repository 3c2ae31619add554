#pragma once
// One WebSocket client of the load tool: connects (over TLS when given a
// context), writes queued text frames in order and hands every received
// frame to its owner, all on one io_context (the owner's shard thread).
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>

namespace loadtest {

using Clock = std::chrono::steady_clock;

class LoadClient : public std::enable_shared_from_this<LoadClient> {
 public:
  struct Hooks {
    std::function<void(LoadClient&)> onOpen;
    std::function<void(LoadClient&, const std::string& text, Clock::time_point received)> onText;
    std::function<void(LoadClient&, const std::string& why)> onClosed;
  };

  // `tls`: null for plain ws://; else it must outlive the client.
  LoadClient(boost::asio::io_context& io, int index, const Hooks& hooks, boost::asio::ssl::context* tls = nullptr);
  void connect(const boost::asio::ip::tcp::endpoint& endpoint, std::string path);
  void send(std::string text);
  void close();
  // Drops the connection with a TCP reset, as a phone losing its network
  // or a killed process would: no close frame, no FIN.
  void reset();
  int index() const { return mIndex; }
  // When send() was last called (the start when never).
  Clock::time_point lastSend() const { return mLastSend; }

 private:
  template <class Step>
  void withStream(Step&& step);
  boost::beast::tcp_stream& tcpLayer();
  void startWebSocket(const boost::asio::ip::tcp::endpoint& endpoint, const std::string& path);
  void readNext();
  void writeNext();
  void fail(const std::string& why);

  std::unique_ptr<boost::beast::websocket::stream<boost::beast::tcp_stream>> mPlain;
  std::unique_ptr<boost::beast::websocket::stream<boost::beast::ssl_stream<boost::beast::tcp_stream>>> mSecure;
  boost::beast::flat_buffer mBuffer;
  std::deque<std::string> mQueue;
  const Hooks& mHooks;
  int mIndex;
  Clock::time_point mLastSend{};
  bool mOpen = false;
  bool mWriting = false;
  bool mDone = false;
};

}  // namespace loadtest
