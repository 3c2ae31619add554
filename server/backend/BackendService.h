#pragma once
// The game backend service over HTTP: every path under /api/ (see
// protocol/backend/BackendApi.h). Calls run against the storage directly;
// the service itself keeps only the per-session call rate. Thread-safe.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "server/backend/ApiReply.h"
#include "server/backend/Clock.h"
#include "server/backend/RateLimiter.h"
#include "server/backend/RequestFields.h"
#include "server/backend/SocialVerifier.h"
#include "server/common/HttpMessage.h"
#include "server/storage/Storage.h"

namespace server::backend {

struct BackendLimits {
  std::size_t maxBodyBytes = 64 * 1024;
  std::size_t maxDataKeysPerAccount = 100;
  std::size_t maxKeysPerWrite = 10;
  std::size_t maxKeyLength = 64;
  std::size_t maxValueBytes = 10'000;
  std::size_t maxEventBodyBytes = 4096;
  Millis ticketLifetime = 24LL * 3600 * 1000;
  double callsPerSecond = 20;
  double callBurst = 40;
  // Per client address, checked before the call touches the database.
  double loginsPerSecond = 5;
  double loginBurst = 50;
  double registrationsPerSecond = 0.5;  // accounts made
  double registrationBurst = 50;
  double badTicketsPerSecond = 2;  // calls whose ticket turned out not to be valid
  double badTicketBurst = 50;
  std::size_t maxLiveTicketsPerAccount = 10;  // a new login ends the oldest beyond this
  // The game keeps its economy on the client; the service refuses only the
  // plainly impossible. The most one call may add: a game's pot at the
  // largest stake (2 x 5000), above every reward.
  std::int64_t maxCoinsPerAdd = 10'000;
};

class BackendService {
 public:
  // `socialVerifier` may be null: social logins then answer ServiceUnavailable.
  BackendService(std::shared_ptr<storage::Storage> storage, std::shared_ptr<const Clock> clock,
                 std::shared_ptr<SocialVerifier> socialVerifier, BackendLimits limits = {});

  HttpResponse handle(const HttpRequest& request);

  // Before serving: the per-session and per-address limits are kept in
  // `store`, shared with the other nodes.
  void shareRateLimits(const std::shared_ptr<SharedRateStore>& store);

  // The account of a live session ticket (for the chat service).
  std::optional<std::string> userIdForTicket(const std::string& ticket);

 private:
  struct Call {
    const nlohmann::json& body;
    std::string accountId;   // empty for the logins
    std::string ticketHash;  // empty for the logins
    std::string address;     // the client's IP address
  };
  using Handler = Reply (BackendService::*)(const Call&);
  struct Route {
    std::string_view path;
    Handler handler;
    bool needsTicket;
  };
  static const std::vector<Route>& routes();

  Reply dispatch(const HttpRequest& request);

  // Accounts and logins.
  Reply loginWithCustomId(const Call& call);
  Reply logout(const Call& call);
  Reply loginWithSocial(const Call& call);
  Reply linkSocial(const Call& call);
  Reply accountInfo(const Call& call);
  Reply updateDisplayName(const Call& call);
  Reply updateAvatarUrl(const Call& call);
  Reply startSession(const storage::Account& account, bool newlyCreated, const nlohmann::json& infoRequest);
  // The parts of the account that the login's "infoRequestParameters" ask
  // for; a login without them gets every part.
  nlohmann::json loginPayload(const storage::Account& account, const nlohmann::json& infoRequest);
  std::optional<Reply> verifySocialToken(RequestFields& fields, VerifiedSocialUser& user);

  // Player data, currency, statistics, leaderboards, friends.
  Reply getUserData(const Call& call);
  Reply updateUserData(const Call& call);
  Reply addCurrency(const Call& call);
  Reply subtractCurrency(const Call& call);
  Reply changeCurrency(const Call& call, bool add);
  Reply updateStatistics(const Call& call);
  Reply getStatistics(const Call& call);
  Reply leaderboardTop(const Call& call);
  Reply leaderboardAround(const Call& call);
  Reply friendsList(const Call& call);
  Reply addFriend(const Call& call);
  nlohmann::json currentStatistics(const std::string& accountId);
  std::optional<std::int64_t> statisticVersion(const std::string& name);

  // Title data, news, analytics.
  Reply titleData(const Call& call);
  Reply titleNews(const Call& call);
  Reply writeEvent(const Call& call);

  void removeExpiredSessionsNow();

  std::shared_ptr<storage::Storage> mStorage;
  std::shared_ptr<const Clock> mClock;
  std::shared_ptr<SocialVerifier> mSocialVerifier;
  BackendLimits mLimits;
  RateLimiter mRateLimiter;
  RateLimiter mLoginLimiter;
  RateLimiter mRegistrationLimiter;
  RateLimiter mBadTicketLimiter;
  std::atomic<Millis> mLastSessionSweep{0};
};

}  // namespace server::backend
