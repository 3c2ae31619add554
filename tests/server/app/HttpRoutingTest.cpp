// Plain HTTP on the services' port: prefix routing, JSON errors, bounds.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "tests/server/support/TestServer.h"

namespace servertest {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using namespace std::chrono_literals;

struct Reply {
  int status = 0;
  std::string body;
};

// One request on a fresh connection; every step is bounded in time.
Reply request(std::uint16_t port, http::verb method, const std::string& target, const std::string& body = "",
              std::map<std::string, std::string> headers = {}) {
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(5s);
  Reply reply;
  http::request<http::string_body> req(method, target, 11);
  req.set(http::field::host, "127.0.0.1");
  for (const auto& [name, value] : headers) req.set(name, value);
  req.body() = body;
  req.prepare_payload();
  beast::flat_buffer buffer;
  http::response<http::string_body> res;
  stream.async_connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port),
                       [&](beast::error_code ec) {
                         if (ec) return;
                         http::async_write(stream, req, [&](beast::error_code, std::size_t) {
                           http::async_read(stream, buffer, res, [&](beast::error_code readError, std::size_t) {
                             if (readError) return;
                             reply.status = res.result_int();
                             reply.body = res.body();
                           });
                         });
                       });
  io.run_for(5s);
  return reply;
}

server::HttpResponse echoFor(std::string name, const server::HttpRequest& req) {
  return {200, "application/json",
          nlohmann::json{{"handler", name},
                         {"target", req.target},
                         {"body", req.body},
                         {"method", req.method},
                         {"token", req.headers.count("x-token") ? req.headers.at("x-token") : ""}}
              .dump()};
}

class HttpRouting : public ::testing::Test {
 protected:
  TestServer server{testOptions(), [](server::app::ServerApp& app) {
                      app.router().addPrefix("/api/", [](const server::HttpRequest& r) { return echoFor("api", r); });
                      app.router().addPrefix("/api/admin/",
                                             [](const server::HttpRequest& r) { return echoFor("admin", r); });
                      app.router().addPrefix("/social/", [](const server::HttpRequest&) -> server::HttpResponse {
                        throw std::runtime_error("broken handler");
                      });
                    }};
};

TEST_F(HttpRouting, LongestPrefixHandlesTheRequest) {
  const Reply api = request(server.port(), http::verb::post, "/api/login?x=1", R"({"id":"a"})", {{"X-Token", "t"}});
  ASSERT_EQ(api.status, 200);
  const auto json = nlohmann::json::parse(api.body);
  EXPECT_EQ(json["handler"], "api");
  EXPECT_EQ(json["target"], "/api/login?x=1");
  EXPECT_EQ(json["body"], R"({"id":"a"})");
  EXPECT_EQ(json["method"], "POST");
  EXPECT_EQ(json["token"], "t");  // header names arrive in lower case
  EXPECT_EQ(nlohmann::json::parse(request(server.port(), http::verb::get, "/api/admin/x").body)["handler"], "admin");
}

TEST_F(HttpRouting, FailuresAreJsonErrors) {
  struct Case {
    const char* what;
    Reply reply;
    int status;
    std::string error;
  };
  const Case cases[] = {
      {"unmatched path", request(server.port(), http::verb::get, "/nothing"), 404, "notFound"},
      {"prefix without slash", request(server.port(), http::verb::get, "/api"), 404, "notFound"},
      {"handler throws", request(server.port(), http::verb::get, "/social/me"), 500, "internal"},
      {"body too large", request(server.port(), http::verb::post, "/api/x", std::string(70 * 1024, 'b')), 413,
       "bodyTooLarge"},
      {"headers too large", request(server.port(), http::verb::get, "/api/x", "", {{"X-Big", std::string(9000, 'h')}}),
       431, "headersTooLarge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.reply.status, c.status);
    const auto json = nlohmann::json::parse(c.reply.body, nullptr, false);
    ASSERT_TRUE(json.is_object()) << c.reply.body;
    EXPECT_EQ(json.value("error", ""), c.error);
  }
}

TEST_F(HttpRouting, WebSocketUpgradeToAnUnknownPathIsRefused) {
  const Reply reply = request(server.port(), http::verb::get, "/elsewhere", "",
                              {{"Connection", "Upgrade"},
                               {"Upgrade", "websocket"},
                               {"Sec-WebSocket-Version", "13"},
                               {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="}});
  EXPECT_EQ(reply.status, 404);
}

}  // namespace
}  // namespace servertest
