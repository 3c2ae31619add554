// The server with its database held up: the test-started PostgreSQL with the
// sessions table locked by the test, so every ticket check waits until the
// test lets go. The relay on the network thread must go on meanwhile, and the
// storage worker's queue must not grow without bound.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "protocol/backend/BackendApi.h"
#include "server/storage/PostgresConnection.h"
#include "tests/server/storage/support/PostgresServer.h"
#include "tests/server/support/TestServer.h"
#include "tests/server/support/TestSocket.h"

namespace servertest {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace api = protocol::backend;

// Backend calls in flight on one I/O context, each on its own connection.
class Calls {
 public:
  struct Answer {
    int status = 0;
    Json body;
  };

  explicit Calls(std::uint16_t port) : mPort(port) {}

  // Starts a call; its answer is answers()[index] once it has come.
  std::size_t start(std::string_view path, const Json& body, const std::string& ticket = "") {
    auto call = std::make_shared<Call>(mIo);
    call->request = {http::verb::post, std::string(path), 11};
    call->request.set(http::field::host, "127.0.0.1");
    call->request.set(http::field::content_type, "application/json");
    if (!ticket.empty()) call->request.set(std::string(api::kTicketHeader), ticket);
    call->request.body() = body.dump();
    call->request.prepare_payload();
    const std::size_t index = mAnswers.size();
    mAnswers.emplace_back();
    call->stream.expires_after(std::chrono::seconds(30));
    call->stream.async_connect(
        boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), mPort),
        [this, call, index](beast::error_code ec) {
          if (ec) return;
          http::async_write(
              call->stream, call->request, [this, call, index](beast::error_code writeError, std::size_t) {
                if (writeError) return;
                http::async_read(call->stream, call->buffer, call->response,
                                 [this, call, index](beast::error_code readError, std::size_t) {
                                   if (readError) return;
                                   mAnswers[index] = Answer{static_cast<int>(call->response.result_int()),
                                                            Json::parse(call->response.body(), nullptr, false)};
                                 });
              });
        });
    return index;
  }

  // Runs until `count` answers have come or the time is up.
  std::size_t waitFor(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (answered() < count && std::chrono::steady_clock::now() < deadline) {
      mIo.run_for(std::chrono::milliseconds(10));
      if (mIo.stopped()) mIo.restart();
    }
    return answered();
  }

  std::size_t answered() const {
    std::size_t count = 0;
    for (const auto& answer : mAnswers) count += answer.has_value();
    return count;
  }
  const std::vector<std::optional<Answer>>& answers() const { return mAnswers; }

 private:
  struct Call {
    explicit Call(boost::asio::io_context& io) : stream(io) {}
    beast::tcp_stream stream;
    http::request<http::string_body> request;
    http::response<http::string_body> response;
    beast::flat_buffer buffer;
  };

  boost::asio::io_context mIo;
  std::uint16_t mPort;
  std::vector<std::optional<Answer>> mAnswers;
};

int errorCode(const Json& body) {
  return body.is_object() && body.contains("error") ? body["error"].value("code", 0) : 0;
}

class SlowStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    postgres = std::make_unique<server::testing::PostgresServer>();
    url = postgres->createDatabase();
  }

  void startServer(std::size_t maxQueued = 256) {
    auto options = testOptions();
    options.databaseUrl = url;
    options.maxQueuedStorageCalls = maxQueued;
    server = std::make_unique<TestServer>(options);
  }

  // A guest's login: its account and session ticket.
  std::pair<std::string, std::string> login(const std::string& customId) {
    Calls calls(server->port());
    calls.start(api::kLoginWithCustomId, {{"customId", customId}, {"createAccount", true}});
    EXPECT_EQ(calls.waitFor(1, std::chrono::seconds(20)), 1U);
    const auto& answer = calls.answers().front();
    if (!answer || answer->status != 200) {
      ADD_FAILURE() << "login failed";
      return {};
    }
    return {answer->body["data"]["accountId"], answer->body["data"]["sessionTicket"]};
  }

  // Until release(), every ticket check waits on the lock.
  void holdSessions() {
    locker = std::make_unique<server::storage::PostgresConnection>(url);
    locker->script("BEGIN; LOCK TABLE sessions IN ACCESS EXCLUSIVE MODE");
  }
  void release() {
    locker->script("COMMIT");
    locker.reset();
  }

  std::unique_ptr<server::testing::PostgresServer> postgres;
  std::string url;
  std::unique_ptr<TestServer> server;
  std::unique_ptr<server::storage::PostgresConnection> locker;
};

TEST_F(SlowStorage, TheRelayGoesOnWhileAChatSignInWaitsForTheDatabase) {
  startServer();
  const auto [accountId, ticket] = login("chatty");
  auto relay = relayClient(server->port(), "mover");
  holdSessions();

  TestSocket chat(server->port(), "/chat");
  chat.send({{"op", "auth"}, {"token", ticket}});
  chat.send({{"op", "subscribe"}, {"channels", {"lobby"}}});  // sent before the sign-in is checked
  // Round trips of the relay while the sign-in is stuck in the database.
  std::chrono::nanoseconds slowest{0};
  for (int i = 0; i < 20; ++i) {
    const auto sent = std::chrono::steady_clock::now();
    relay->send({{"op", "ping"}, {"id", i}});
    ASSERT_EQ(relay->expect("pong")["id"], i) << "the relay stalled behind the database";
    slowest = std::max<std::chrono::nanoseconds>(slowest, std::chrono::steady_clock::now() - sent);
  }
  std::printf("relay round trip while the database is held: slowest of 20 %.2f ms\n",
              std::chrono::duration<double, std::milli>(slowest).count());
  EXPECT_TRUE(chat.quiet(100ms)) << "the sign-in cannot have been checked yet";

  release();
  EXPECT_EQ(chat.expect("authenticated", 10s)["userId"], accountId);
  EXPECT_EQ(chat.expect("subscribed")["channels"], Json({"lobby"}));
}

TEST_F(SlowStorage, CallsPastTheWorkersQueueAreAnsweredUnavailableAtOnce) {
  startServer(2);
  const auto [accountId, ticket] = login("busy");
  holdSessions();
  Calls calls(server->port());
  for (int i = 0; i < 3; ++i) calls.start(api::kTitleData, Json::object(), ticket);
  // Two wait for the database (one running, one queued); the third is refused.
  ASSERT_EQ(calls.waitFor(1, 10s), 1U);
  std::size_t refused = 0;
  for (const auto& answer : calls.answers()) {
    if (!answer) continue;
    EXPECT_EQ(answer->status, 503);
    EXPECT_EQ(errorCode(answer->body), 1123);
    ++refused;
  }
  EXPECT_EQ(refused, 1U);

  release();
  ASSERT_EQ(calls.waitFor(3, 20s), 3U);
  std::size_t served = 0;
  for (const auto& answer : calls.answers()) served += answer->status == 200;
  EXPECT_EQ(served, 2U) << "the calls that waited are served once the database answers";
}

}  // namespace
}  // namespace servertest
