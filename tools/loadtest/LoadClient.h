#pragma once
// One WebSocket client of the load tool: connects, writes queued text frames
// in order and hands every received frame to its owner, all on one
// io_context (the owner's shard thread).
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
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

  LoadClient(boost::asio::io_context& io, int index, const Hooks& hooks);
  void connect(const boost::asio::ip::tcp::endpoint& endpoint, std::string path);
  void send(std::string text);
  void close();
  int index() const { return mIndex; }

 private:
  void readNext();
  void writeNext();
  void fail(const std::string& why);

  boost::beast::websocket::stream<boost::beast::tcp_stream> mWs;
  boost::beast::flat_buffer mBuffer;
  std::deque<std::string> mQueue;
  const Hooks& mHooks;
  int mIndex;
  bool mOpen = false;
  bool mWriting = false;
  bool mDone = false;
};

}  // namespace loadtest
