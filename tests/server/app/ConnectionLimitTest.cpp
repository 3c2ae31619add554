// Connections per client address: a flood from one address is closed at
// accept, before any handshake or read, while another address is served; a
// WebSocket keeps its place in the count after the upgrade, and a place
// comes free when its connection ends.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "server/net/AddressConnections.h"
#include "tests/server/support/TestServer.h"
#include "tests/server/support/TestSocket.h"

namespace servertest {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// A connection from `from` (any loopback address) that sends nothing.
std::unique_ptr<tcp::socket> holdOpen(asio::io_context& io, std::uint16_t port, const std::string& from) {
  auto socket = std::make_unique<tcp::socket>(io);
  socket->open(tcp::v4());
  socket->bind(tcp::endpoint(asio::ip::make_address(from), 0));
  socket->connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  return socket;
}

// Whether a request sent from `from` gets an HTTP answer (false: the
// server closed the connection without one).
bool answered(std::uint16_t port, const std::string& from) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  stream.socket().open(tcp::v4());
  stream.socket().bind(tcp::endpoint(asio::ip::make_address(from), 0));
  stream.expires_after(3s);
  bool gotAnswer = false;
  http::request<http::empty_body> request(http::verb::get, "/no-such-path", 11);
  request.set(http::field::host, "127.0.0.1");
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  stream.async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), [&](beast::error_code ec) {
    if (ec) return;
    http::async_write(stream, request, [&](beast::error_code writeError, std::size_t) {
      if (writeError) return;
      http::async_read(stream, buffer, response,
                       [&](beast::error_code readError, std::size_t) { gotAnswer = !readError; });
    });
  });
  io.run_for(4s);
  return gotAnswer;
}

// The listener learns of a closed connection on its next read; give it a moment.
bool eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 100; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return done();
}

TEST(ConnectionLimit, AFloodFromOneAddressIsRefusedWhileAnotherIsServed) {
  auto options = testOptions();
  options.maxConnectionsPerAddress = 3;
  TestServer server(options);
  asio::io_context io;

  auto relay = relayClient(server.port(), "held");  // a WebSocket keeps its place after the upgrade
  std::vector<std::unique_ptr<tcp::socket>> held;
  for (int i = 0; i < 2; ++i) held.push_back(holdOpen(io, server.port(), "127.0.0.1"));
  EXPECT_FALSE(answered(server.port(), "127.0.0.1")) << "a fourth connection from the same address";
  EXPECT_FALSE(answered(server.port(), "127.0.0.1")) << "and every one after it";
  EXPECT_TRUE(answered(server.port(), "127.0.0.2")) << "another address is served";

  // The relay client still works: the refusals cost it nothing.
  relay->send({{"op", "ping"}, {"id", 1}});
  EXPECT_TRUE(relay->receive().has_value());

  held.pop_back();
  EXPECT_TRUE(eventually([&] { return answered(server.port(), "127.0.0.1"); })) << "a place came free";
  relay.reset();
  held.clear();
  // Each ended connection gives its place back: three at once again.
  for (int i = 0; i < 3; ++i) held.push_back(holdOpen(io, server.port(), "127.0.0.1"));
  EXPECT_FALSE(answered(server.port(), "127.0.0.1"));
}

TEST(ConnectionLimit, CountsPerAddressAndForgetsAddressesWithNoneOpen) {
  server::net::AddressConnections limit(2);
  const auto a = asio::ip::make_address("198.51.100.7");
  const auto mapped = asio::ip::make_address("::ffff:198.51.100.7");
  const auto b = asio::ip::make_address("2001:db8::5");
  auto first = limit.admit(a);
  auto second = limit.admit(mapped);  // the same client over an IPv6 socket
  ASSERT_TRUE(first && second);
  EXPECT_EQ(limit.admit(a), nullptr);
  EXPECT_NE(limit.admit(b), nullptr);  // taken and given back at once
  EXPECT_EQ(limit.openFrom(b), 0u);
  second.reset();
  EXPECT_EQ(limit.openFrom(a), 1u);
  EXPECT_NE(limit.admit(a), nullptr);
  EXPECT_EQ(limit.refusedSoFar(), 1u);

  server::net::AddressConnections unlimited(0);
  std::vector<std::shared_ptr<void>> many;
  for (int i = 0; i < 1000; ++i) many.push_back(unlimited.admit(a));
  EXPECT_EQ(unlimited.openFrom(a), 1000u);
}

}  // namespace
}  // namespace servertest
