// The backend served by two nodes on one PostgreSQL, each with a pool of
// storage workers: a ticket from one node serves on the other, its logout
// ends it on both, coins and leaderboards are one wherever the calls go, and
// with Redis a session's call limit counts its calls on every node.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <thread>

#include "protocol/backend/BackendApi.h"
#include "tests/server/storage/support/PostgresServer.h"
#include "tests/server/support/RedisServer.h"
#include "tests/server/support/TestServer.h"

namespace servertest {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace api = protocol::backend;
using Json = nlohmann::json;
using namespace std::chrono_literals;

struct Reply {
  int status = 0;
  Json body;
};

// One POST on a fresh connection, bounded in time.
Reply post(std::uint16_t port, std::string_view path, const Json& body, const std::string& ticket = "") {
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(10s);
  Reply reply;
  http::request<http::string_body> request(http::verb::post, std::string(path), 11);
  request.set(http::field::host, "127.0.0.1");
  request.set(http::field::content_type, "application/json");
  if (!ticket.empty()) request.set(std::string(api::kTicketHeader), ticket);
  request.body() = body.dump();
  request.prepare_payload();
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  beast::error_code ec;
  stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port), ec);
  if (ec) return reply;
  http::write(stream, request, ec);
  if (!ec) http::read(stream, buffer, response, ec);
  if (ec) return reply;
  reply.status = response.result_int();
  reply.body = Json::parse(response.body(), nullptr, false);
  return reply;
}

server::app::ServerOptions backendNode(const std::string& database, const std::filesystem::path& data) {
  auto options = testOptions();
  options.databaseUrl = database;
  options.dataDir = data;
  options.storageWorkers = 3;
  return options;
}

class BackendAcrossNodes : public ::testing::Test {
 protected:
  server::testing::PostgresServer postgres;
  std::string database = postgres.createDatabase();
  testsupport::TempFolder dataOne{"ginrummy-node-one"}, dataTwo{"ginrummy-node-two"};
  TestServer one{backendNode(database, dataOne.path())};
  TestServer two{backendNode(database, dataTwo.path())};

  std::pair<std::string, std::string> login(std::uint16_t port, const std::string& device) {
    const Reply reply = post(port, api::kLoginWithCustomId, {{"customId", device}, {"createAccount", true}});
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    const Json& data = reply.body["data"];
    return {data.value("accountId", ""), data.value("sessionTicket", "")};
  }
};

TEST_F(BackendAcrossNodes, ATicketServesOnEveryNodeAndItsLogoutEndsItEverywhere) {
  const auto [account, ticket] = login(one.port(), "device-one");
  ASSERT_FALSE(ticket.empty());

  const Reply info = post(two.port(), api::kAccountInfo, Json::object(), ticket);
  ASSERT_EQ(info.status, 200) << info.body.dump();
  EXPECT_EQ(info.body["data"]["accountInfo"]["accountId"], account);

  ASSERT_EQ(post(two.port(), api::kLogout, Json::object(), ticket).status, 200);
  for (const auto port : {one.port(), two.port()}) {
    const Reply refused = post(port, api::kAccountInfo, Json::object(), ticket);
    EXPECT_NE(refused.status, 200) << "the ended ticket still served on port " << port;
    EXPECT_TRUE(refused.body.contains("error")) << refused.body.dump();
  }
}

TEST_F(BackendAcrossNodes, CoinsAndLeaderboardsAreOneWhicheverNodeTheCallsReach) {
  const auto [account, sessionTicket] = login(two.port(), "device-coins");
  const std::string ticket = sessionTicket;  // a lambda below uses it
  const std::int64_t start = post(one.port(), api::kAddCurrency, {{"virtualCurrency", "CN"}, {"amount", 0}}, ticket)
                                 .body["data"]
                                 .value("balance", std::int64_t{-1});
  ASSERT_GE(start, 0);

  // Many calls at once through both nodes' worker pools: none is lost.
  constexpr int kCallsPerThread = 10;
  std::vector<std::thread> callers;
  for (int t = 0; t < 6; ++t) {
    callers.emplace_back([&, port = t % 2 ? one.port() : two.port()] {
      for (int i = 0; i < kCallsPerThread; ++i) {
        EXPECT_EQ(post(port, api::kAddCurrency, {{"virtualCurrency", "CN"}, {"amount", 1}}, ticket).status, 200);
      }
    });
  }
  for (auto& caller : callers) caller.join();
  const Reply after = post(one.port(), api::kAddCurrency, {{"virtualCurrency", "CN"}, {"amount", 0}}, ticket);
  EXPECT_EQ(after.body["data"]["balance"], start + 6 * kCallsPerThread);

  ASSERT_EQ(post(one.port(), api::kUpdateStatistics,
                 {{"statistics", {{{"name", api::kHighScoreLeaderboard}, {"value", 4321}}}}}, ticket)
                .status,
            200);
  const Reply top = post(two.port(), api::kLeaderboardTop, {{"statisticName", api::kHighScoreLeaderboard}}, ticket);
  ASSERT_EQ(top.status, 200) << top.body.dump();
  ASSERT_EQ(top.body["data"]["entries"].size(), 1u);
  EXPECT_EQ(top.body["data"]["entries"][0]["accountId"], account);
  EXPECT_EQ(top.body["data"]["entries"][0]["statValue"], 4321);
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

// With Redis the limits count a client's calls on every node together: a
// session spread over two nodes gets the burst of one, not of each.
class SharedLimits : public ::testing::Test {
 protected:
  server::app::ServerOptions node(const std::filesystem::path& data) {
    auto options = backendNode(database, data);
    options.redisUrl = redis.url();
    options.backendLimits.callsPerSecond = 1;
    options.backendLimits.callBurst = 10;
    return options;
  }

  RedisServer redis;
  server::testing::PostgresServer postgres;
  std::string database = postgres.createDatabase();
  testsupport::TempFolder dataOne{"ginrummy-node-one"}, dataTwo{"ginrummy-node-two"};
  TestServer one{node(dataOne.path())};
  TestServer two{node(dataTwo.path())};
};

TEST_F(SharedLimits, ASessionsCallsCountOnEveryNodeTogether) {
  const Reply login = post(one.port(), api::kLoginWithCustomId, {{"customId", "busy"}, {"createAccount", true}});
  ASSERT_EQ(login.status, 200);
  const std::string ticket = login.body["data"]["sessionTicket"];

  // 20 calls on each node: twice one node's burst of 10, so that alone each
  // node would serve at least 20 in all; together they serve the one burst
  // and what refilled meanwhile.
  int served = 0;
  int refused = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 40; ++i) {
    const Reply reply = post(i % 2 ? one.port() : two.port(), api::kTitleData, Json::object(), ticket);
    if (reply.status == 200) ++served;
    if (reply.status == 429) ++refused;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(served + refused, 40);
  EXPECT_LE(served, 10 + static_cast<int>(seconds) + 1) << "in " << seconds << " s";
}

}  // namespace
}  // namespace servertest
