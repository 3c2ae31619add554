/*
 * Answers the backend's HTTP calls. handle() passes a request to dispatch(), which finds its
 * route, applies the limits, resolves the session ticket to an account, parses the body and calls
 * the handler; the Reply that comes back is then written out as JSON. The four rate limiters are
 * the state that calls share here, next to the time of the last session sweep, while sessions and
 * accounts live in the storage. shareRateLimits() belongs before the first request.
 */
#include "server/backend/BackendService.h"

#include "protocol/backend/BackendApi.h"
#include "server/backend/Secrets.h"
#include "server/common/JsonText.h"
#include "server/storage/StorageError.h"

namespace server::backend {

namespace api = protocol::backend;

namespace {

// A success becomes {"data": ...} with the response's default status. An error becomes {"error":
// {...}} with the status that belongs to its code.
HttpResponse toResponse(const Reply& reply) {
  HttpResponse response;
  if (const auto* data = std::get_if<nlohmann::json>(&reply)) {
    response.body = nlohmann::json{{"data", *data}}.dump();
    return response;
  }
  const auto& error = std::get<ApiError>(reply);
  // Starts as an object so that an error without field details is sent with {} and not null.
  nlohmann::json details = nlohmann::json::object();
  for (const auto& [field, problems] : error.details) details[field] = problems;
  response.status = api::httpStatus(error.code);
  // Messages can repeat parts of the request, such as an unknown path, and those bytes need not be
  // valid UTF-8. The replace handler substitutes them where a plain dump() would throw.
  response.body = nlohmann::json{{"error",
                                  {{"code", static_cast<int>(error.code)},
                                   {"name", std::string(api::errorName(error.code))},
                                   {"message", error.message},
                                   {"details", details}}}}
                      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return response;
}

// Without a '?' find() gives npos and substr() keeps the whole target.
std::string pathOf(const std::string& target) { return target.substr(0, target.find('?')); }

// "203.0.113.7:51234" or "[::1]:51234" -> the address without the port.
std::string addressOnly(const std::string& remote) {
  // Searches from the back because an IPv6 address has colons of its own: "[::1]:51234" becomes
  // "[::1]", brackets included.
  const auto colon = remote.rfind(':');
  if (colon == std::string::npos) return remote;
  return remote.substr(0, colon);
}

}  // namespace

// The limiters read *mClock, not the parameter, which has been moved from by then. This relies on
// mClock being declared before them in the class, and on the clock not being null.
BackendService::BackendService(std::shared_ptr<storage::Storage> storage, std::shared_ptr<const Clock> clock,
                               std::shared_ptr<SocialVerifier> socialVerifier, BackendLimits limits)
    : mStorage(std::move(storage)),
      mClock(std::move(clock)),
      mSocialVerifier(std::move(socialVerifier)),
      mLimits(limits),
      mRateLimiter(*mClock, limits.callsPerSecond, limits.callBurst),
      mLoginLimiter(*mClock, limits.loginsPerSecond, limits.loginBurst),
      mRegistrationLimiter(*mClock, limits.registrationsPerSecond, limits.registrationBurst),
      mBadTicketLimiter(*mClock, limits.badTicketsPerSecond, limits.badTicketBurst) {}

// Logins and bad tickets are both counted by client address, so the name given here is what tells
// the two apart in the common store.
void BackendService::shareRateLimits(const std::shared_ptr<SharedRateStore>& store) {
  mRateLimiter.share(store, "calls");
  mLoginLimiter.share(store, "logins");
  mRegistrationLimiter.share(store, "accounts");
  mBadTicketLimiter.share(store, "badTickets");
}

// The last column says whether the call needs a session ticket. The two logins have false: they
// are limited by address and reach their handlers with an empty accountId. The table is built
// once, on first use, and dispatch() keeps pointers into it.
const std::vector<BackendService::Route>& BackendService::routes() {
  static const std::vector<Route> table = {
      {api::kLoginWithCustomId, &BackendService::loginWithCustomId, false},
      {api::kLoginWithSocial, &BackendService::loginWithSocial, false},
      {api::kLogout, &BackendService::logout, true},
      {api::kLinkSocial, &BackendService::linkSocial, true},
      {api::kAccountInfo, &BackendService::accountInfo, true},
      {api::kUpdateDisplayName, &BackendService::updateDisplayName, true},
      {api::kUpdateAvatarUrl, &BackendService::updateAvatarUrl, true},
      {api::kGetUserData, &BackendService::getUserData, true},
      {api::kUpdateUserData, &BackendService::updateUserData, true},
      {api::kAddCurrency, &BackendService::addCurrency, true},
      {api::kSubtractCurrency, &BackendService::subtractCurrency, true},
      {api::kUpdateStatistics, &BackendService::updateStatistics, true},
      {api::kGetStatistics, &BackendService::getStatistics, true},
      {api::kLeaderboardTop, &BackendService::leaderboardTop, true},
      {api::kLeaderboardAround, &BackendService::leaderboardAround, true},
      {api::kFriendsList, &BackendService::friendsList, true},
      {api::kAddFriend, &BackendService::addFriend, true},
      {api::kTitleData, &BackendService::titleData, true},
      {api::kTitleNews, &BackendService::titleNews, true},
      {api::kWriteEvent, &BackendService::writeEvent, true},
  };
  return table;
}

// Writing the reply happens inside the try as well, so a success whose text cannot be dumped also
// ends as ServiceUnavailable.
HttpResponse BackendService::handle(const HttpRequest& request) {
  try {
    return toResponse(dispatch(request));
  } catch (const storage::StorageError&) {
    // The cause stays on the server side; the caller learns only that the
    // service cannot serve it right now.
    return toResponse(failure(ErrorCode::ServiceUnavailable, "the service is unavailable"));
  } catch (const std::exception&) {
    return toResponse(failure(ErrorCode::ServiceUnavailable, "the service failed this call"));
  }
}

// The order of the checks matters: path, method and size cost next to nothing, the address limits
// come before the database lookup, and the body is parsed only for a caller who got past all of
// them.
Reply BackendService::dispatch(const HttpRequest& request) {
  const std::string path = pathOf(request.target);
  const Route* route = nullptr;
  for (const auto& candidate : routes()) {
    if (candidate.path == path) route = &candidate;
  }
  if (!route) return failure(ErrorCode::UnknownPath, "no such call: " + path);
  if (request.method != "POST") return failure(ErrorCode::MethodNotAllowed, "calls are POST");
  if (request.body.size() > mLimits.maxBodyBytes) {
    return failure(ErrorCode::RequestTooLarge,
                   "the body is larger than " + std::to_string(mLimits.maxBodyBytes) + " bytes");
  }

  const std::string address = addressOnly(request.remoteAddress);
  std::string accountId;
  std::string ticketHash;
  if (!route->needsTicket && !mLoginLimiter.allow(address)) {
    return failure(ErrorCode::TooManyRequests, "too many logins from this address; slow down");
  }
  if (route->needsTicket) {
    const auto header = request.headers.find(std::string(api::kTicketHeader));
    if (header == request.headers.end() || header->second.empty()) {
      return failure(ErrorCode::NotAuthorized, "this call needs a session ticket");
    }
    // An address that keeps guessing tickets is refused before each guess
    // costs a database lookup.
    if (!mBadTicketLimiter.wouldAllow(address)) {
      return failure(ErrorCode::TooManyRequests, "too many calls with a bad ticket from this address; slow down");
    }
    // Only the hash goes to the storage and the rate limiter; the ticket itself is not passed on.
    ticketHash = sha256Hex(header->second);
    const auto account = mStorage->sessionAccount(ticketHash, mClock->nowMillis());
    if (!account) {
      // Only a lookup that failed is charged to the address, so calls with valid tickets do not
      // use up this allowance.
      mBadTicketLimiter.allow(address);
      return failure(ErrorCode::NotAuthorized, "the session ticket is not valid");
    }
    // Counted per session, and after the lookup, so made-up tickets never become keys in this
    // limiter.
    if (!mRateLimiter.allow(ticketHash)) {
      return failure(ErrorCode::TooManyRequests, "too many calls; slow down");
    }
    accountId = *account;
  }

  // An empty body stands for {}, which lets calls without fields be sent with no body at all.
  const auto body = request.body.empty() ? nlohmann::json::object() : parseJsonText(request.body);
  if (body.is_discarded()) return failure(ErrorCode::InvalidRequest, "the body is not valid JSON");
  // Handlers look fields up by name, so valid JSON such as [1] has to stop here.
  if (!body.is_object()) return failure(ErrorCode::InvalidRequest, "the body must be a JSON object");
  // Call refers to the body without copying it, so a handler must not keep it past its return.
  return (this->*(route->handler))(Call{body, accountId, ticketHash, address});
}

// An empty ticket, one without a session and a storage failure all give nullopt, so the caller
// cannot tell them apart. None of the rate limits apply on this way in.
std::optional<std::string> BackendService::userIdForTicket(const std::string& ticket) {
  if (ticket.empty()) return std::nullopt;
  try {
    return mStorage->sessionAccount(sha256Hex(ticket), mClock->nowMillis());
  } catch (const storage::StorageError&) {
    return std::nullopt;
  }
}

void BackendService::removeExpiredSessionsNow() {
  // At most once an hour; any login may do it.
  constexpr Millis kSweepEvery = 3'600'000;
  const Millis now = mClock->nowMillis();
  Millis last = mLastSessionSweep.load();
  if (now - last < kSweepEvery) return;
  // Of several logins that read the same old time, one succeeds in replacing it and sweeps; the
  // others return. The time is set before the removal, so a removal that throws is tried again
  // only after the hour has passed.
  if (!mLastSessionSweep.compare_exchange_strong(last, now)) return;
  mStorage->removeExpiredSessions(now);
}

}  // namespace server::backend
