// Plain HTTP on the services' port: prefix routing, errors in the backend's
// shape, bounds, and requests as a careless or hostile client writes them.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "tests/server/support/TestServer.h"

namespace servertest {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using namespace std::chrono_literals;

// What one exchange brought back. Status stays 0 when connecting or reading fails or time runs
// out, and since no HTTP status is 0, a lost answer fails the status check of whichever test
// asked.
struct Reply {
  int status = 0;
  std::string body;
};

// One request on a fresh connection; every step is bounded in time.
Reply request(std::uint16_t port, http::verb method, const std::string& target, const std::string& body = "",
              std::map<std::string, std::string> headers = {}) {
  // A context of its own per call keeps every handler on the calling thread, so the locals they
  // capture by reference need no lock.
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  // Set once and never renewed, so connect, write and read share these five seconds instead of
  // getting five each.
  stream.expires_after(5s);
  Reply reply;
  http::request<http::string_body> req(method, target, 11);
  req.set(http::field::host, "127.0.0.1");
  for (const auto& [name, value] : headers) req.set(name, value);
  req.body() = body;
  // Derives Content-Length from the body, so it has to come after the body is assigned.
  req.prepare_payload();
  beast::flat_buffer buffer;
  http::response<http::string_body> res;
  stream.async_connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port),
                       [&](beast::error_code ec) {
                         if (ec) return;
                         // The write's error is ignored and the read goes ahead anyway: a server
                         // refusing a large body may answer before it has taken all of it, which
                         // can fail the write although an answer is there to read.
                         http::async_write(stream, req, [&](beast::error_code, std::size_t) {
                           http::async_read(stream, buffer, res, [&](beast::error_code readError, std::size_t) {
                             if (readError) return;
                             reply.status = res.result_int();
                             reply.body = res.body();
                           });
                         });
                       });
  // Returns as soon as no handler is pending, so five seconds is the ceiling and not the usual
  // cost. Handlers run only inside this call, while the locals they refer to still exist.
  io.run_for(5s);
  return reply;
}

// Writes `bytes` as they are and returns everything the server sends until
// it closes the connection (or five seconds pass), or with `headOnly` until
// the first answer's header has arrived.
std::string exchange(std::uint16_t port, const std::string& bytes, bool headOnly = false) {
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(5s);
  std::string received;
  std::array<char, 4096> chunk{};
  // Held in a named std::function captured by reference so that the completion handler can start
  // the next read. All reads reuse the one chunk, which works because the next begins only after
  // the last has been appended.
  std::function<void()> readMore = [&] {
    stream.async_read_some(boost::asio::buffer(chunk), [&](beast::error_code ec, std::size_t n) {
      received.append(chunk.data(), n);
      // Searches everything received, not just the new chunk, because the blank line can be split:
      // one read may end in "\r\n" and the next begin with "\r\n".
      if (headOnly && received.find("\r\n\r\n") != std::string::npos) return;
      // End of stream and timeout both arrive as errors. Not reading again leaves the context
      // without work, which is what ends run_for.
      if (!ec) readMore();
    });
  };
  stream.async_connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port),
                       [&](beast::error_code ec) {
                         if (ec) return;
                         boost::asio::async_write(stream, boost::asio::buffer(bytes),
                                                  [&](beast::error_code, std::size_t) { readMore(); });
                       });
  io.run_for(5s);
  return received;
}

// Reads one answer from the front of `bytes`, consuming it; `head` answers
// have no body whatever their Content-Length says.
std::optional<Reply> takeAnswer(std::string& bytes, bool head = false) {
  http::response_parser<http::string_body> parser;
  // Makes the parser finish at the end of the header. Otherwise a HEAD answer's Content-Length
  // would have it take the following answer's bytes as a body.
  parser.skip(head);
  // Without eager parsing, put stops after the header and an answer with a body would not be done
  // after the single call below.
  parser.eager(true);
  beast::error_code ec;
  const std::size_t used = parser.put(boost::asio::buffer(bytes), ec);
  // Both tests are needed: a header cut short is reported through ec, while a body cut short can
  // leave ec clear and only is_done false.
  if (ec || !parser.is_done()) return std::nullopt;
  // Removes just the bytes this answer used, so a pipelined second answer then starts at the
  // front.
  bytes.erase(0, used);
  return Reply{static_cast<int>(parser.get().result_int()), parser.get().body()};
}

// The backend's error shape: {"error":{"code","name","message","details"}}.
int errorCodeOf(const std::string& body) {
  // With exceptions off, text that isn't JSON becomes a discarded value, which is_object rejects.
  // A wrong shape therefore gives 0, a code none of the tests expect.
  const auto json = nlohmann::json::parse(body, nullptr, false);
  if (!json.is_object() || !json.contains("error") || !json["error"].is_object()) return 0;
  const auto& error = json["error"];
  if (!error.contains("name") || !error["name"].is_string() || !error.contains("message") ||
      !error["message"].is_string() || !error.contains("details") || !error["details"].is_object()) {
    return 0;
  }
  return error.value("code", 0);
}

// Sends the request back as the handler saw it, so tests can check from outside which handler ran
// and what reached it.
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
                      // The shorter prefix is registered before the longer one it contains. A
                      // router taking the first match in order of registration would answer
                      // /api/admin/x with "api", and the test below would notice.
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

// Every failure has to carry both its HTTP status and the backend code in the JSON body. The
// requests are sent while the table is being built, so all have been answered before the first
// check.
TEST_F(HttpRouting, FailuresAnswerInTheBackendsErrorShape) {
  struct Case {
    const char* what;
    Reply reply;
    int status;
    int code;
  };
  // Sends raw bytes because the request builder above can't produce a broken header line. An
  // answer that can't be parsed becomes an empty Reply with status 0.
  const auto malformed = [&](const std::string& bytes) {
    std::string answer = exchange(server.port(), bytes);
    return takeAnswer(answer).value_or(Reply{});
  };
  const Case cases[] = {
      {"unmatched path", request(server.port(), http::verb::get, "/nothing"), 404, 1091},
      {"prefix without slash", request(server.port(), http::verb::get, "/api"), 404, 1091},
      {"handler throws", request(server.port(), http::verb::get, "/social/me"), 503, 1123},
      {"body too large", request(server.port(), http::verb::post, "/api/x", std::string(70 * 1024, 'b')), 413, 1090},
      {"headers too large", request(server.port(), http::verb::get, "/api/x", "", {{"X-Big", std::string(9000, 'h')}}),
       431, 1090},
      {"header line without a colon", malformed("GET /api/x HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n"), 400, 1000},
      {"not HTTP at all", malformed("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n"), 400, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.reply.status, c.status);
    EXPECT_EQ(errorCodeOf(c.reply.body), c.code) << c.reply.body;
  }
}

// The catch-all handler accepts any path, so a 413 can come only from the size bound and not from
// routing. One MiB passes on the upload path with or without a query but not one segment deeper,
// and nine MiB is refused even there, so that path has a bound too.
TEST(HttpUploads, OnlyTheUploadPathTakesABodyPastTheUsualBound) {
  TestServer uploads{testOptions(), [](server::app::ServerApp& app) {
                       app.router().addPrefix("/", [](const server::HttpRequest& r) -> server::HttpResponse {
                         return {200, "application/json", nlohmann::json{{"bytes", r.body.size()}}.dump()};
                       });
                     }};
  struct Case {
    const char* target;
    std::size_t bytes;
    int status;
  };
  const Case cases[] = {
      {"/social/me/photos", 1024 * 1024, 200},   {"/social/me/photos?access_token=t", 1024 * 1024, 200},
      {"/social/me/feed", 1024 * 1024, 413},     {"/api/x", 1024 * 1024, 413},
      {"/social/me/photos/x", 1024 * 1024, 413}, {"/social/me/photos", 9 * 1024 * 1024, 413},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target + (" with " + std::to_string(c.bytes)));
    const Reply reply = request(uploads.port(), http::verb::post, c.target, std::string(c.bytes, 'p'));
    EXPECT_EQ(reply.status, c.status);
    if (c.status == 200) {
      // The handler's own count shows that the body arrived whole, not merely that it was
      // accepted.
      EXPECT_EQ(nlohmann::json::parse(reply.body)["bytes"], c.bytes);
    }
  }
}

TEST_F(HttpRouting, AHeadAnswerHasNoBodySoTheNextAnswerIsIntact) {
  // Both requests go out in one write on one connection. The second asks for it to be closed,
  // which lets exchange return then instead of waiting out its five seconds.
  std::string bytes = exchange(server.port(),
                               "HEAD /api/x HTTP/1.1\r\nHost: h\r\n\r\n"
                               "GET /api/admin/x HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
  const auto head = takeAnswer(bytes, true);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  const auto next = takeAnswer(bytes);
  ASSERT_TRUE(next) << "what followed the HEAD answer: " << bytes.substr(0, 200);
  EXPECT_EQ(next->status, 200);
  EXPECT_EQ(nlohmann::json::parse(next->body, nullptr, false).value("handler", ""), "admin");
  // Leftover bytes would mean that one of the answers sent more than its framing declared.
  EXPECT_TRUE(bytes.empty()) << bytes.substr(0, 200);
}

// The handshake headers are complete and the key is the one accepted with 101 on /relay in the
// next test, so the path alone causes the refusal.
TEST_F(HttpRouting, WebSocketUpgradeToAnUnknownPathIsRefused) {
  const Reply reply = request(server.port(), http::verb::get, "/elsewhere", "",
                              {{"Connection", "Upgrade"},
                               {"Upgrade", "websocket"},
                               {"Sec-WebSocket-Version", "13"},
                               {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="}});
  EXPECT_EQ(reply.status, 404);
  EXPECT_EQ(errorCodeOf(reply.body), 1091);
}

// Sixteen bytes take 24 base64 characters: five groups of three bytes give 20, and the last byte
// gives two more plus "==". Seventeen bytes also take 24 but end in a single "=", so checking the
// length alone would let them through.
TEST_F(HttpRouting, AnUpgradeWhoseKeyIsNotSixteenBytesInBase64IsRefused) {
  const struct {
    const char* what;
    const char* key;
    int status;
  } cases[] = {
      {"sixteen bytes", "dGhlIHNhbXBsZSBub25jZQ==", 101},
      {"not base64", "not base64 at all!!!!!==", 400},
      {"fifteen bytes", "dGhlIHNhbXBsZSBub25j", 400},
      {"no padding", "dGhlIHNhbXBsZSBub25jZQ", 400},
      {"seventeen bytes", "dGhlIHNhbXBsZSBub25jZSE=", 400},
      {"padding inside", "dGhlIHNh=XBsZSBub25jZQ==", 400},
      {"empty", "", 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Reads only as far as the header, since an accepted upgrade leaves the connection open and
    // waiting for a close would use up the full five seconds.
    std::string bytes = exchange(server.port(),
                                 std::string("GET /relay HTTP/1.1\r\nHost: h\r\n"
                                             "Connection: Upgrade\r\nUpgrade: websocket\r\n"
                                             "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: ") +
                                     c.key + "\r\n\r\n",
                                 true);
    http::response_parser<http::empty_body> parser;
    beast::error_code ec;
    parser.put(boost::asio::buffer(bytes), ec);
    // Only the header matters here, so ec is not looked at: a 101 has no body and a refusal's body
    // may not have arrived in full.
    ASSERT_TRUE(parser.is_header_done()) << bytes.substr(0, 200);
    EXPECT_EQ(static_cast<int>(parser.get().result_int()), c.status);
  }
}

}  // namespace
}  // namespace servertest
