// The backend's request parsing for every route, on a real SQLite file: the
// first byte picks the route (and whether the call carries a live ticket),
// the rest is the body. Every answer must be JSON in the documented shape.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/backend/BackendApi.h"
#include "server/backend/BackendService.h"
#include "server/backend/Clock.h"
#include "server/social/SocialStandIn.h"
#include "server/storage/OpenStorage.h"
#include "tests/support/TempFolder.h"

namespace {

namespace api = protocol::backend;

struct Backend {
  Backend() {
    storage = server::storage::openStorage("sqlite:" + (folder.path() / "fuzz.sqlite3").string());
    auto clock = std::make_shared<server::backend::SystemClock>();
    social = std::make_shared<server::social::SocialStandIn>(storage, clock);
    server::backend::BackendLimits limits;
    // Every input is one client; the rates would only refuse the later ones.
    limits.callsPerSecond = limits.loginsPerSecond = limits.registrationsPerSecond = 1e9;
    limits.callBurst = limits.loginBurst = limits.registrationBurst = limits.badTicketBurst = 1e9;
    service = std::make_unique<server::backend::BackendService>(storage, clock, social, limits);
    const auto login = service->handle({"POST",
                                        std::string(api::kLoginWithCustomId),
                                        {},
                                        R"({"customId":"fuzz","createAccount":true})",
                                        "127.0.0.1:1"});
    ticket = nlohmann::json::parse(login.body)["data"]["sessionTicket"];
  }
  testsupport::TempFolder folder{"ginrummy-fuzz"};
  std::shared_ptr<server::storage::SqlStorage> storage;
  std::shared_ptr<server::social::SocialStandIn> social;
  std::unique_ptr<server::backend::BackendService> service;
  std::string ticket;
};

const std::vector<std::string_view> kPaths = {
    api::kLoginWithCustomId, api::kLoginWithSocial,  api::kLogout,        api::kLinkSocial,     api::kAccountInfo,
    api::kUpdateDisplayName, api::kUpdateAvatarUrl,  api::kGetUserData,   api::kUpdateUserData, api::kAddCurrency,
    api::kSubtractCurrency,  api::kUpdateStatistics, api::kGetStatistics, api::kLeaderboardTop, api::kLeaderboardAround,
    api::kFriendsList,       api::kAddFriend,        api::kTitleData,     api::kTitleNews,      api::kWriteEvent,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Backend backend;
  if (size == 0) return 0;
  const std::string_view path = kPaths[data[0] % kPaths.size()];
  // Logging out would end the one ticket every later input uses.
  if (path == api::kLogout) return 0;
  server::HttpRequest request{
      "POST", std::string(path), {}, std::string(reinterpret_cast<const char*>(data + 1), size - 1), "127.0.0.1:1"};
  if (data[0] & 0x80) request.headers[std::string(api::kTicketHeader)] = backend.ticket;
  const auto response = backend.service->handle(request);
  const auto body = nlohmann::json::parse(response.body, nullptr, false);
  const bool shaped =
      body.is_object() &&
      (response.status == 200 ? body.contains("data")
                              : body.contains("error") && body["error"].is_object() && body["error"].contains("code"));
  if (!shaped) __builtin_trap();
  return 0;
}
