#pragma once
// A backend service on fresh real storage (the binary's engine), with a
// settable clock and the social-network stand-in as its token verifier.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "protocol/backend/BackendApi.h"
#include "server/backend/BackendService.h"
#include "server/social/SocialStandIn.h"
#include "tests/server/storage/support/StorageSandbox.h"

namespace server::backend {

using nlohmann::json;
namespace api = protocol::backend;

// Monday 2024-01-01 00:00 UTC.
inline constexpr Millis kMonday = 1'704'067'200'000;
inline constexpr Millis kDayMillis = 24LL * 3600 * 1000;

// "p" and 3 make "p3" (spelled out: GCC 12 warns falsely on "p" + to_string).
inline std::string numbered(std::string prefix, long number) {
  prefix += std::to_string(number);
  return prefix;
}

struct Answer {
  int status = 0;
  json body;
  int errorCode() const { return body.contains("error") ? body["error"].value("code", 0) : 0; }
  const json& data() const { return body.at("data"); }
};

struct Player {
  std::string accountId;
  std::string ticket;
  json login;
};

class BackendFixture : public ::testing::Test {
 protected:
  explicit BackendFixture(BackendLimits limits = {}) {
    clock = std::make_shared<ManualClock>(kMonday + 12 * 3600 * 1000);
    social = std::make_shared<social::SocialStandIn>(db.storage, clock);
    service = std::make_unique<BackendService>(db.storage, clock, social, limits);
  }

  Answer raw(std::string_view path, const std::string& body, const std::string& ticket = "",
             const std::string& method = "POST") {
    HttpRequest request{method, std::string(path), {}, body, remoteAddress};
    if (!ticket.empty()) request.headers[std::string(api::kTicketHeader)] = ticket;
    const auto response = service->handle(request);
    Answer answer{response.status, json::parse(response.body, nullptr, false)};
    EXPECT_FALSE(answer.body.is_discarded()) << response.body;
    EXPECT_EQ(response.contentType, "application/json");
    return answer;
  }
  Answer call(std::string_view path, const json& body, const std::string& ticket = "") {
    return raw(path, body.dump(), ticket);
  }

  Player guest(const std::string& customId, bool create = true) {
    const auto answer = call(api::kLoginWithCustomId, {{"customId", customId}, {"createAccount", create}});
    EXPECT_EQ(answer.status, 200) << answer.body.dump();
    if (answer.status != 200) return {};
    return {answer.data()["accountId"], answer.data()["sessionTicket"], answer.data()};
  }

  // A test identity of the stand-in and a fresh access token of it.
  std::pair<social::CreatedIdentity, std::string> socialUser(const std::string& name,
                                                             const std::vector<std::string>& friends = {}) {
    auto identity = social->createIdentity(name, "http://pictures.test/" + name, friends);
    auto token = social->issueToken(identity.id, identity.loginCode);
    EXPECT_TRUE(token);
    return {identity, token.value_or("")};
  }

  std::string remoteAddress = "127.0.0.1:50000";  // where the calls come from, with the port
  server::testing::StorageSandbox db;
  std::shared_ptr<ManualClock> clock;
  std::shared_ptr<social::SocialStandIn> social;
  std::unique_ptr<BackendService> service;
};

}  // namespace server::backend
