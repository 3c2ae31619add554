/*
 * Drives a WebSocket connection from the test's own thread. A read stays pending until the
 * connection ends, and its handler queues each frame, but handlers run only while runUntil or the
 * destructor runs the I/O context. Sending, receiving and waiting for the close all go through
 * runUntil; relayClient and chatClient add the opening exchange.
 */
#include "tests/server/support/TestSocket.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace servertest {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

TestSocket::TestSocket(std::uint16_t port, std::string_view path) : mWs(mIo) {
  const tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), port);
  beast::get_lowest_layer(mWs).expires_after(5s);
  beast::get_lowest_layer(mWs).connect(endpoint);
  mWs.handshake("127.0.0.1:" + std::to_string(port), std::string(path));
  beast::get_lowest_layer(mWs).expires_never();
  // Accepts messages of up to 1 MiB (1048576 bytes); a larger one fails the read and so marks the
  // socket closed.
  mWs.read_message_max(1 << 20);
  readNext();
}

TestSocket::~TestSocket() {
  if (!mClosed) {
    beast::error_code ignored;
    beast::get_lowest_layer(mWs).socket().close(ignored);
  }
  // Closing the socket cancels the pending read, whose handler still uses this object. Running the
  // context here lets that handler finish before the members go away.
  mIo.restart();
  mIo.run_for(100ms);
}

void TestSocket::readNext() {
  mWs.async_read(mBuffer, [this](beast::error_code ec, std::size_t) {
    if (ec) {
      mClosed = true;
      mCloseCode = mWs.reason().code;
      mCloseReason = std::string(mWs.reason().reason.c_str());
      return;
    }
    mFrames.push_back(beast::buffers_to_string(mBuffer.data()));
    // Without this the next frame would be appended to the one just queued.
    mBuffer.consume(mBuffer.size());
    readNext();
  });
}

void TestSocket::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    // A context that ran out of work stays stopped until restarted, and run_for would return at
    // once. The condition is tested between slices of at most about 5 ms.
    mIo.restart();
    mIo.run_for(5ms);
  }
}

void TestSocket::sendText(const std::string& text) {
  mWs.text(true);
  bool sent = false;
  mWs.async_write(boost::asio::buffer(text), [&sent](beast::error_code, std::size_t) { sent = true; });
  runUntil([&] { return sent; }, 2s);
}

void TestSocket::sendBinary(const std::string& bytes) {
  mWs.binary(true);
  bool sent = false;
  mWs.async_write(boost::asio::buffer(bytes), [&sent](beast::error_code, std::size_t) { sent = true; });
  runUntil([&] { return sent; }, 2s);
  mWs.text(true);
}

std::optional<Json> TestSocket::receive(std::chrono::milliseconds timeout) {
  runUntil([this] { return !mFrames.empty() || mClosed; }, timeout);
  // Frames queued before a close are still handed out after it; only an empty queue gives nothing.
  if (mFrames.empty()) return std::nullopt;
  const std::string frame = std::move(mFrames.front());
  mFrames.pop_front();
  return Json::parse(frame);
}

Json TestSocket::expect(std::string_view op, std::chrono::milliseconds timeout) {
  const auto message = receive(timeout);
  if (!message) {
    ADD_FAILURE() << "no \"" << op << "\" frame arrived" << (mClosed ? " (closed: " + mCloseReason + ")" : "");
    // An empty object lets callers go on reading fields with defaults after the failure is
    // recorded.
    return Json::object();
  }
  EXPECT_EQ(message->value("op", ""), op) << message->dump();
  return *message;
}

// A close during the wait also counts as quiet and ends it early. An unexpected frame is taken off
// the queue.
bool TestSocket::quiet(std::chrono::milliseconds time) {
  const auto message = receive(time);
  if (message) ADD_FAILURE() << "unexpected frame " << message->dump();
  return !message;
}

bool TestSocket::waitClosed(std::chrono::milliseconds timeout) {
  runUntil([this] { return mClosed; }, timeout);
  return mClosed;
}

std::unique_ptr<TestSocket> relayClient(std::uint16_t port, const std::string& nickname, const std::string& version) {
  auto socket = std::make_unique<TestSocket>(port, "/relay");
  socket->send({{"op", "hello"}, {"version", version}, {"nickname", nickname}});
  socket->expect("welcome");
  socket->expect("joinedLobby");
  return socket;
}

std::unique_ptr<TestSocket> chatClient(std::uint16_t port, const std::string& userId) {
  auto socket = std::make_unique<TestSocket>(port, "/chat");
  socket->send({{"op", "auth"}, {"token", "dev:" + userId}});
  const Json reply = socket->expect("authenticated");
  EXPECT_EQ(reply.value("userId", ""), userId);
  return socket;
}

}  // namespace servertest
