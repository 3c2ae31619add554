#pragma once
// A WebSocket client for tests: frames are read in the background of its own
// I/O context, which runs only while the test waits, so every wait is bounded.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

namespace servertest {

using Json = nlohmann::json;
using namespace std::chrono_literals;

class TestSocket {
 public:
  // Connects to ws://127.0.0.1:port/path; throws on failure.
  TestSocket(std::uint16_t port, std::string_view path);
  ~TestSocket();

  void sendText(const std::string& text);
  void sendBinary(const std::string& bytes);
  void send(const Json& message) { sendText(message.dump()); }

  // The next text frame, parsed; nothing on timeout or once closed.
  std::optional<Json> receive(std::chrono::milliseconds timeout = 2s);
  // The next frame, which must have the given op; a test failure otherwise.
  Json expect(std::string_view op, std::chrono::milliseconds timeout = 2s);
  // True when no frame arrives within the time.
  bool quiet(std::chrono::milliseconds time = 150ms);
  // Waits for the server to close the connection.
  bool waitClosed(std::chrono::milliseconds timeout = 2s);
  bool closed() const { return mClosed; }
  int closeCode() const { return mCloseCode; }
  const std::string& closeReason() const { return mCloseReason; }

 private:
  void readNext();
  void runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

  boost::asio::io_context mIo;
  boost::beast::websocket::stream<boost::beast::tcp_stream> mWs;
  boost::beast::flat_buffer mBuffer;
  std::deque<std::string> mFrames;
  bool mClosed = false;
  int mCloseCode = 0;
  std::string mCloseReason;
};

// Connects to "/relay" and greets: hello, welcome, joinedLobby.
std::unique_ptr<TestSocket> relayClient(std::uint16_t port, const std::string& nickname,
                                        const std::string& version = "v4.1");
// Connects to "/chat" as "dev:USERID" and waits for "authenticated".
std::unique_ptr<TestSocket> chatClient(std::uint16_t port, const std::string& userId);

}  // namespace servertest
