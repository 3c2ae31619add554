// The server's framing on a real connection, byte for byte: frames written
// together are all read, pings are answered, and both ways of closing end
// with a close frame and the end of the stream.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "tests/server/net/FrameBytes.h"
#include "tests/server/support/TestServer.h"

namespace servertest {
namespace {

namespace beast = boost::beast;
using tcp = boost::asio::ip::tcp;

// The first byte is kept whole, FIN and opcode together, so it compares directly with constants
// such as kText.
struct ServerFrame {
  std::uint8_t first = 0;
  std::string payload;
};

// A client that upgrades with Beast, then reads and writes raw bytes.
class RawClient {
 public:
  // Once the socket is taken out of Beast's stream, nothing frames, masks or checks the bytes any
  // more, so a test can send faulty frames. Bytes that Beast had read beyond the handshake would
  // be lost with the stream; the tests write first and then read the server's answer.
  explicit RawClient(std::uint16_t port) {
    beast::websocket::stream<beast::tcp_stream> ws(mIo);
    beast::get_lowest_layer(ws).connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    ws.handshake("127.0.0.1", "/relay");
    mSocket.emplace(beast::get_lowest_layer(ws).release_socket());
    const timeval timeout{2, 0};  // every read below is bounded
    setsockopt(mSocket->native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  }

  void write(const std::string& bytes) { boost::asio::write(*mSocket, boost::asio::buffer(bytes)); }

  // The next frame from the server; nothing at the end of the stream.
  std::optional<ServerFrame> read() {
    unsigned char head[2];
    if (!readExactly(head, 2)) return std::nullopt;
    EXPECT_EQ(head[1] & 0x80, 0) << "a server frame must not be masked";
    std::uint64_t size = head[1] & 0x7f;
    // Sizes below 126 stand in the header itself; 126 means that two length bytes follow and 127
    // means eight, high byte first. The bytes 0x01 0x2C give (1 << 8) | 44 = 300.
    if (size >= 126) {
      unsigned char extra[8];
      const std::size_t n = size == 126 ? 2 : 8;
      if (!readExactly(extra, n)) return std::nullopt;
      size = 0;
      for (std::size_t i = 0; i < n; ++i) size = (size << 8) | extra[i];
    }
    ServerFrame frame{head[0], std::string(size, '\0')};
    // A stream that breaks off inside a frame gives nothing, the same as one that ends between
    // frames.
    if (size && !readExactly(frame.payload.data(), size)) return std::nullopt;
    return frame;
  }

  // Does not throw by itself: anything but a text frame gives null, and text that is not JSON
  // gives a discarded value. Neither is an object, so the value() call that the tests make next
  // throws and the test fails there.
  nlohmann::json readJson() {
    const auto frame = read();
    if (!frame || frame->first != kText) return nullptr;
    return nlohmann::json::parse(frame->payload, nullptr, false);
  }

 private:
  bool readExactly(void* data, std::size_t size) {
    beast::error_code ec;
    // Returns once all the bytes are there or an error stops it, and the end of the stream counts
    // as an error.
    boost::asio::read(*mSocket, boost::asio::buffer(data, size), ec);
    return !ec;
  }

  // Declared before the socket, which uses it and so must be destroyed first.
  boost::asio::io_context mIo;
  std::optional<tcp::socket> mSocket;
};

// 1005 stands for "no code given" and is never sent in a frame. Otherwise the code is two bytes,
// high byte first: 0x03 0xE8 is 3 * 256 + 232 = 1000. Without the unsigned casts, 0xE8 could be
// extended as a negative number and spoil the result.
std::uint16_t closeCodeOf(const ServerFrame& frame) {
  if (frame.payload.size() < 2) return 1005;
  return static_cast<std::uint16_t>(static_cast<unsigned char>(frame.payload[0]) << 8 |
                                    static_cast<unsigned char>(frame.payload[1]));
}

TEST(WebSocketWire, FramesWrittenTogetherAreAllReadAndPingsAnswered) {
  TestServer server;
  RawClient client(server.port());
  // The greeting, then a request split in fragments with a ping between them.
  client.write(clientFrame(kText, R"({"op":"hello","version":"v1","nickname":"raw"})") +
               clientFrame(kTextStart, R"({"op":"pi)") + clientFrame(kPing, "p1") +
               clientFrame(kContinueEnd, R"(ng","id":7})"));
  EXPECT_EQ(client.readJson().value("op", ""), "welcome");
  EXPECT_EQ(client.readJson().value("op", ""), "joinedLobby");
  // The ping is answered before the request around it, which is not complete until its last
  // fragment has been read.
  const auto pong = client.read();
  ASSERT_TRUE(pong);
  EXPECT_EQ(pong->first, kPong);
  EXPECT_EQ(pong->payload, "p1");
  const auto answer = client.readJson();
  // This answer shows that "pi" and "ng" were joined into one request, with the ping's payload
  // kept out of it.
  EXPECT_EQ(answer.value("op", ""), "pong");
  EXPECT_EQ(answer.value("id", 0), 7);
}

TEST(WebSocketWire, AFrameLargerThanOneReadArrivesWhole) {
  TestServer server;
  RawClient client(server.port());
  client.write(clientFrame(kText, R"({"op":"hello","version":"v1","nickname":"raw"})"));
  EXPECT_EQ(client.readJson().value("op", ""), "welcome");
  EXPECT_EQ(client.readJson().value("op", ""), "joinedLobby");
  // Near the frame limit, sent in two pieces with a pause between them.
  const std::string request = R"({"op":"ping","id":9,"pad":")" + std::string(15'000, 'x') + R"("})";
  const std::string frame = clientFrame(kText, request);
  // The cut falls inside the payload, so the server has to keep what it has and wait for the rest.
  client.write(frame.substr(0, 3000));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  client.write(frame.substr(3000));
  const auto answer = client.readJson();
  EXPECT_EQ(answer.value("op", ""), "pong");
  EXPECT_EQ(answer.value("id", 0), 9);
}

TEST(WebSocketWire, EitherSideClosingEndsWithACloseFrameAndTheStream) {
  TestServer server;
  struct Case {
    const char* name;
    std::string bytes;
    std::uint16_t expectedCode;
  };
  // A valid close is answered with the client's own code, a fault with the code for that fault.
  // 0x03 0xED is 1005, which may not be sent, hence the answer 1002.
  const Case cases[] = {
      {"client closes", clientFrame(kClose, std::string("\x03\xE8", 2) + "bye"), 1000},
      {"client closes without a code", clientFrame(kClose, ""), 1005},
      {"unmasked frame", clientFrame(kText, "{}", false), 1002},
      {"binary frame", clientFrame(kBinary, "\x01"), 1003},
      {"bad UTF-8", clientFrame(kText, "\"\xC3\x28\""), 1007},
      {"close reason not UTF-8", clientFrame(kClose, std::string("\x03\xE8", 2) + "\xC3\x28"), 1007},
      {"close code never sent", clientFrame(kClose, std::string("\x03\xED", 2)), 1002},
  };
  for (const auto& c : cases) {
    RawClient client(server.port());
    // No "hello" goes first: closing and framing faults are dealt with before the relay's own
    // sign-in matters.
    client.write(c.bytes);
    const auto frame = client.read();
    ASSERT_TRUE(frame) << c.name;
    EXPECT_EQ(frame->first, kClose) << c.name;
    EXPECT_EQ(closeCodeOf(*frame), c.expectedCode) << c.name;
    EXPECT_FALSE(client.read()) << c.name << ": the server ends the stream after its close frame";
  }
}

}  // namespace
}  // namespace servertest
