/*
 * Turns the game's backend calls into BackendClient requests and the JSON answers into the game's
 * own structs. Requests go through send, which first looks for a server when no address is known,
 * and after a network failure at a known address searches again and repeats the request once.
 * resolve gathers the callers that arrive during a search and answers them together. Both work on
 * one shared State, which has no lock, so calls and callbacks must stay on one thread. Callbacks
 * hold State weakly and therefore do not keep it alive once the service is gone.
 */
#include "services/NetBackendService.h"

#include <nlohmann/json.hpp>

#include "engine/net/BackendClient.h"
#include "engine/net/IoThread.h"

namespace game {

using engine::net::BackendClient;
using engine::net::BackendDone;
using engine::net::BackendResult;
using nlohmann::json;

namespace {

// The service's own code for "cannot be reached now".
constexpr int kServiceUnavailable = 1123;

// A missing member and one that is not a string both read as empty text. find() gives end() on a
// value that is not an object, so null can be passed too.
std::string textOf(const json& object, const char* key) {
  const auto member = object.find(key);
  return member != object.end() && member->is_string() ? member->get<std::string>() : std::string();
}

// Clamps instead of wrapping: 3000000000 becomes 2147483647. Null, text and fractional numbers
// such as 5.0 give 0.
int intOf(const json& value) {
  if (value.is_number_integer()) {
    const auto n = value.get<long long>();
    return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : int(n);
  }
  return 0;
}

// nullopt means success, so callers can pass the outcome straight on as their answer's first
// argument.
BackendService::Failure failureOf(const BackendResult& result) {
  if (result.ok()) return std::nullopt;
  const auto& error = *result.error;
  BackendError converted;
  // Codes from 1000 up pass unchanged; a lower one, say 500, becomes 1123, so the game sees it as
  // a service that cannot be reached.
  converted.Error = error.code >= 1000 ? error.code : kServiceUnavailable;
  converted.ErrorMessage = error.message;
  if (error.details.is_object()) {
    for (const auto& [field, problems] : error.details.items()) {
      // operator[] creates the entry even when no problem text follows, so a field the server
      // named is kept with an empty list.
      auto& list = converted.ErrorDetails[field];
      if (problems.is_array())
        for (const auto& problem : problems)
          if (problem.is_string()) list.push_back(problem.get<std::string>());
    }
  }
  return converted;
}

// Absent members leave empty texts. The two facebook fields are filled only when socialInfo is an
// object; an account without it keeps their defaults.
UserAccountInfo readAccountInfo(const json& info) {
  UserAccountInfo account;
  account.backendID = textOf(info, "accountId");
  account.titleDisplayName = textOf(info, "displayName");
  account.avatarURL = textOf(info, "avatarUrl");
  if (const auto social = info.find("socialInfo"); social != info.end() && social->is_object()) {
    account.facebookID = textOf(*social, "id");
    account.facebookFullName = textOf(*social, "fullName");
  }
  return account;
}

// The JSON library takes a braced list as an object only if each element is a pair starting with a
// string; one entry of another shape would turn the whole into an array.
json infoRequestJson(const InfoRequestParameters& info) {
  return {{"GetUserAccountInfo", info.GetUserAccountInfo},
          {"GetPlayerProfile", info.GetPlayerProfile},
          {"GetUserVirtualCurrency", info.GetUserVirtualCurrency},
          {"GetTitleData", info.GetTitleData},
          {"GetUserData", info.GetUserData},
          {"GetPlayerStatistics", info.GetPlayerStatistics},
          {"ProfileConstraints", {{"ShowAvatarUrl", info.ShowAvatarUrl}, {"ShowDisplayName", info.ShowDisplayName}}}};
}

// Both logins send these fields, so a change here reaches the custom id and the social token
// alike.
json loginFields(const std::string& titleId, const InfoRequestParameters& info) {
  return {{"titleId", titleId}, {"infoRequestParameters", infoRequestJson(info)}};
}

}  // namespace

// Held by shared_ptr so that callbacks can keep a weak_ptr and find out whether the service still
// exists.
struct NetBackendService::State {
  State(engine::MainThreadQueue& queue, ResolveServer resolver)
      : io(std::make_unique<engine::net::IoThread>()), client(*io, queue), resolve(std::move(resolver)) {}

  // Declared before `client`, which is built on it; members are destroyed in reverse order, so the
  // client goes before its thread.
  std::unique_ptr<engine::net::IoThread> io;
  BackendClient client;
  ResolveServer resolve;
  // The address the client last accepted. Empty until the first successful search, which is how
  // send knows that it must search first.
  std::string serverUrl;
  bool resolving = false;
  // Callers of resolve that the running search will answer; each gets an empty text on success.
  std::vector<std::function<void(const std::string&)>> waiting;
  int inFlight = 0;
  // May be unset; then any changed address counts as another server.
  std::function<bool(const std::string&, const std::string&)> sameService;
};

NetBackendService::NetBackendService(engine::MainThreadQueue& mainThread, ResolveServer resolve)
    : mState(std::make_shared<State>(mainThread, std::move(resolve))) {}

NetBackendService::~NetBackendService() = default;

// Makes the backend's HTTP address from the relay's: wss becomes https, ws becomes http, and host
// and port stay. With host h, port 7777 and path /relay, only the scheme, h and 7777 remain. An
// address without "://" comes back unchanged.
std::string NetBackendService::httpUrlOf(const std::string& serviceUrl) {
  std::string url = serviceUrl;
  if (url.rfind("ws://", 0) == 0) url = "http://" + url.substr(5);
  if (url.rfind("wss://", 0) == 0) url = "https://" + url.substr(6);
  // The backend lives at the root; a path of the relay's address goes.
  const auto authority = url.find("://");
  if (authority != std::string::npos) {
    // The search starts behind "://", whose own slashes would otherwise be found first.
    const auto slash = url.find('/', authority + 3);
    if (slash != std::string::npos) url.erase(slash);
  }
  return url;
}

void NetBackendService::setSameService(std::function<bool(const std::string&, const std::string&)> sameService) {
  mState->sameService = std::move(sameService);
}

const std::string& NetBackendService::accountId() const { return mState->client.accountId(); }
const std::string& NetBackendService::sessionTicket() const { return mState->client.sessionTicket(); }

// Calls `then` with an empty text once the client has a server, else with the problem. The caller
// is queued before the flag is tested, so one that comes during a search shares its result.
// Callers still waiting when State is destroyed are dropped without a call.
void NetBackendService::resolve(std::function<void(const std::string& error)> then) {
  mState->waiting.push_back(std::move(then));
  if (mState->resolving) return;
  // Set before the resolver is called: if that answers before it returns, the callback's reset
  // must come last, or the flag would stay true and no later search would start.
  mState->resolving = true;
  std::weak_ptr<State> weak = mState;
  mState->resolve([weak](const std::string& url, const std::string& error) {
    const auto state = weak.lock();
    if (!state) return;
    state->resolving = false;
    std::string problem = error;
    if (problem.empty() && url.empty()) problem = "no backend address";
    // The same server again keeps the session, and so does another node of
    // its service; another server starts afresh.
    if (problem.empty() && url != state->serverUrl) {
      // Without an earlier address there is no session to keep, so the first server goes through
      // setServer.
      const bool sameService =
          !state->serverUrl.empty() && state->sameService && state->sameService(state->serverUrl, url);
      // When the client refuses the address, serverUrl keeps its old value; a later search that
      // finds the refused address asks the client again.
      if (sameService ? state->client.moveToNode(url) : state->client.setServer(url))
        state->serverUrl = url;
      else
        problem = state->client.refusal();
    }
    // The list is taken out before the calls because a callback may call resolve and append to
    // `waiting`, which would invalidate a loop over it. Such a caller belongs to the next search;
    // resolving is already false by now.
    auto waiting = std::move(state->waiting);
    state->waiting.clear();
    for (auto& next : waiting) next(problem);
  });
}

int NetBackendService::requestsInFlight() const { return mState->inFlight; }

// Runs `request` against the client and gives its result to `sent`. With a known address that no
// longer answers, the course is request, search, request; with none known it is search, request.
// `request` must hold its arguments by value, since it can run later and twice.
void NetBackendService::send(Request request, Reply sent) {
  std::weak_ptr<State> weak = mState;
  ++mState->inFlight;
  // Counted until its one answer.
  Reply reply = [weak, sent = std::move(sent)](const Result& result) {
    // Lowered before `sent` runs, so a callback that reads requestsInFlight no longer finds its
    // own request in it. A repeated request counts once.
    if (const auto state = weak.lock()) --state->inFlight;
    sent(result);
  };
  auto attempt = [weak, request, reply, this](bool lastTry) {
    const auto state = weak.lock();
    if (!state) return;
    request(state->client, [weak, request, reply, lastTry, this](const Result& result) {
      // An error that the server itself answered is final; only a network failure leads to a
      // second try.
      const bool unanswered = !result.ok() && result.error->code == engine::net::BackendError::networkFailure;
      // expired() is tested before resolve is called through `this`; with State gone, the failure
      // is delivered as it is.
      if (!unanswered || lastTry || weak.expired()) {
        reply(result);
        return;
      }
      // The server may have stopped; asking again starts the embedded one.
      resolve([weak, request, reply](const std::string& error) {
        const auto state = weak.lock();
        if (!state) return;
        if (!error.empty()) {
          // A failed search is reported as a network failure, so the caller sees the same kind of
          // error as for a silent server.
          reply(BackendResult{engine::net::BackendError{engine::net::BackendError::networkFailure, error}, {}});
          return;
        }
        // The second try answers through `reply` directly, so its failure starts no further
        // search.
        request(state->client, reply);
      });
    });
  };
  // False leaves the one repeat open: a stored address may be out of date.
  if (!mState->serverUrl.empty()) {
    attempt(false);
    return;
  }
  resolve([attempt, reply](const std::string& error) {
    if (!error.empty()) {
      reply(BackendResult{engine::net::BackendError{engine::net::BackendError::networkFailure, error}, {}});
      return;
    }
    // Just found: a second search would find the same.
    attempt(true);
  });
}

// Reads the payload's parts independently: one that is absent or of the wrong type leaves its
// default and does not stop the others. An answer without a payload still yields the account id
// and newlyCreated.
LoginResult NetBackendService::readLoginResult(const json& data) {
  LoginResult login;
  login.backendID = textOf(data, "accountId");
  login.newlyCreated = data.value("newlyCreated", false);
  const auto found = data.find("payload");
  if (found == data.end() || !found->is_object()) return login;
  const json& payload = *found;
  LoginPayload& out = login.payload;
  if (const auto currency = payload.find("virtualCurrency"); currency != payload.end() && currency->is_object()) {
    std::map<std::string, int> balances;
    for (const auto& [code, balance] : currency->items()) balances[code] = intOf(balance);
    out.virtualCurrency = std::move(balances);
  }
  if (const auto info = payload.find("accountInfo"); info != payload.end() && info->is_object())
    out.accountInfo = readAccountInfo(*info);
  if (const auto profile = payload.find("playerProfile"); profile != payload.end() && profile->is_object())
    out.profileAvatarURL = textOf(*profile, "avatarUrl");
  // A record without a text in "value" is kept as empty text, unlike title data below, where an
  // entry that is not text is left out.
  if (const auto userData = payload.find("userData"); userData != payload.end() && userData->is_object())
    for (const auto& [key, record] : userData->items())
      if (record.is_object()) out.userData[key] = textOf(record, "value");
  if (const auto titleData = payload.find("titleData"); titleData != payload.end() && titleData->is_object())
    for (const auto& [key, value] : titleData->items())
      if (value.is_string()) out.titleData[key] = value.get<std::string>();
  // Statistics come as a list and are stored by name, so the last of two equal names wins.
  if (const auto statistics = payload.find("statistics"); statistics != payload.end() && statistics->is_array())
    for (const auto& statistic : *statistics)
      if (statistic.is_object()) out.statistics[textOf(statistic, "name")] = intOf(statistic.value("value", json()));
  return login;
}

// Keeps the server's order and skips rows that are not objects. Data without an "entries" list,
// null included, gives an empty result, so the callers need not test for failure first.
std::vector<LeaderboardEntry> NetBackendService::readLeaderboard(const json& data) {
  std::vector<LeaderboardEntry> entries;
  const auto list = data.find("entries");
  if (list == data.end() || !list->is_array()) return entries;
  for (const auto& row : *list) {
    if (!row.is_object()) continue;
    entries.push_back({textOf(row, "accountId"), textOf(row, "displayName"), textOf(row, "avatarUrl"),
                       intOf(row.value("position", json())), intOf(row.value("statValue", json()))});
  }
  return entries;
}

// The login fields are built once and kept in the request, so a second try sends the same ones.
// After a failure the data is not read and the answer carries a default LoginResult.
void NetBackendService::loginWithCustomId(const std::string& titleId, const std::string& customId,
                                          const InfoRequestParameters& info, Answer<LoginResult> answer) {
  send([customId, fields = loginFields(titleId, info)](
           BackendClient& client, Reply reply) { client.loginWithCustomId(customId, true, reply, fields); },
       [answer](const Result& result) {
         answer(failureOf(result), result.ok() ? readLoginResult(result.data) : LoginResult{});
       });
}

// Differs from the custom id login only in the client call; the answer is read by the same
// readLoginResult.
void NetBackendService::loginWithSocialToken(const std::string& titleId, const std::string& accessToken,
                                             const InfoRequestParameters& info, Answer<LoginResult> answer) {
  send([accessToken, fields = loginFields(titleId, info)](
           BackendClient& client, Reply reply) { client.loginWithSocialToken(accessToken, true, reply, fields); },
       [answer](const Result& result) {
         answer(failureOf(result), result.ok() ? readLoginResult(result.data) : LoginResult{});
       });
}

// Goes straight to the client, past send: it starts no search, is not counted as in flight and has
// no callback.
void NetBackendService::logout() { mState->client.logout(); }

void NetBackendService::linkSocialAccount(const std::string& accessToken, Done done) {
  send([accessToken](BackendClient& client, Reply reply) { client.linkSocialAccount(accessToken, reply); },
       [done](const Result& result) { done(failureOf(result)); });
}

// The answer is the "balance" the server reports, not a sum worked out here.
// subtractVirtualCurrency uses the same currency code and has to change with it.
void NetBackendService::addVirtualCurrency(int amount, Answer<int> answer) {
  send([amount](BackendClient& client, Reply reply) { client.addCurrency("CN", amount, reply); },
       [answer](const Result& result) { answer(failureOf(result), intOf(result.data.value("balance", json()))); });
}

void NetBackendService::subtractVirtualCurrency(int amount, Answer<int> answer) {
  send([amount](BackendClient& client, Reply reply) { client.subtractCurrency("CN", amount, reply); },
       [answer](const Result& result) { answer(failureOf(result), intOf(result.data.value("balance", json()))); });
}

// Writes one key per call; the permission is sent along with each write, so the caller has to pass
// the right isPrivate every time.
void NetBackendService::updateUserData(const std::string& key, const std::string& value, bool isPrivate, Done done) {
  const auto permission = isPrivate ? engine::net::DataPermission::Private : engine::net::DataPermission::Public;
  send(
      [key, value, permission](BackendClient& client, Reply reply) {
        client.updateUserData({{key, value}}, permission, reply);
      },
      [done](const Result& result) { done(failureOf(result)); });
}

// Unwraps each record to its "value" text. A successful answer without the key gives an empty map
// and no failure, so callers have to look the key up instead of relying on success.
void NetBackendService::getUserData(const std::string& backendID, const std::string& key,
                                    Answer<std::map<std::string, std::string>> answer) {
  send([backendID, key](BackendClient& client, Reply reply) { client.getUserData(backendID, {key}, reply); },
       [answer](const Result& result) {
         std::map<std::string, std::string> data;
         if (const auto found = result.data.find("data"); result.ok() && found != result.data.end())
           for (const auto& [k, record] : found->items())
             if (record.is_object()) data[k] = textOf(record, "value");
         answer(failureOf(result), data);
       });
}

// An empty `info` without a failure is possible, when the answer succeeds but has no accountInfo
// object; callers have to test both.
void NetBackendService::getAccountInfo(const std::string& backendID, Answer<std::optional<UserAccountInfo>> answer) {
  send([backendID](BackendClient& client, Reply reply) { client.getAccountInfo(backendID, reply); },
       [answer](const Result& result) {
         std::optional<UserAccountInfo> info;
         if (const auto found = result.data.find("accountInfo");
             result.ok() && found != result.data.end() && found->is_object())
           info = readAccountInfo(*found);
         answer(failureOf(result), info);
       });
}

void NetBackendService::updateUserTitleDisplayName(const std::string& name, Done done) {
  send([name](BackendClient& client, Reply reply) { client.updateDisplayName(name, reply); },
       [done](const Result& result) { done(failureOf(result)); });
}

void NetBackendService::updateAvatarUrl(const std::string& url, Done done) {
  send([url](BackendClient& client, Reply reply) { client.updateAvatarUrl(url, reply); },
       [done](const Result& result) { done(failureOf(result)); });
}

void NetBackendService::updatePlayerStatistic(const std::string& name, int value, Done done) {
  send(
      [name, value](BackendClient& client, Reply reply) {
        client.updateStatistics({{name, value}}, reply);
      },
      [done](const Result& result) { done(failureOf(result)); });
}

// After a failure the entries are empty, so only the first argument tells a failed request from an
// empty leaderboard.
void NetBackendService::getLeaderboardAroundPlayer(const std::string& name, int maxResultsCount,
                                                   Answer<std::vector<LeaderboardEntry>> answer) {
  send([name, maxResultsCount](BackendClient& client,
                               Reply reply) { client.getLeaderboardAroundPlayer(name, maxResultsCount, reply); },
       [answer](const Result& result) { answer(failureOf(result), readLeaderboard(result.data)); });
}

void NetBackendService::getLeaderboard(const std::string& name, int maxResultsCount,
                                       Answer<std::vector<LeaderboardEntry>> answer) {
  send([name, maxResultsCount](BackendClient& client,
                               Reply reply) { client.getLeaderboard(name, 0, maxResultsCount, reply); },
       [answer](const Result& result) { answer(failureOf(result), readLeaderboard(result.data)); });
}

// Items that are not objects are skipped; one without a title or body stays, with empty text.
void NetBackendService::getTitleNews(int count, Answer<std::vector<TitleNewsItem>> answer) {
  send([count](BackendClient& client, Reply reply) { client.getTitleNews(count, reply); },
       [answer](const Result& result) {
         std::vector<TitleNewsItem> items;
         if (const auto news = result.data.find("news"); result.ok() && news != result.data.end() && news->is_array())
           for (const auto& item : *news)
             if (item.is_object()) items.push_back({textOf(item, "title"), textOf(item, "body")});
         answer(failureOf(result), items);
       });
}

// Sends the body as an object with one member: key "won" with true becomes {"won": true}. Without
// a body the client gets JSON null.
void NetBackendService::writeTitleEvent(const std::string& eventName, const std::optional<EventBody>& body, Done done) {
  json eventBody = nullptr;
  if (body) {
    // The value holds either text or a bool. A further alternative would need its own branch,
    // since std::get<bool> throws for anything else.
    if (const auto* text = std::get_if<std::string>(&body->value))
      eventBody = {{body->key, *text}};
    else
      eventBody = {{body->key, std::get<bool>(body->value)}};
  }
  send([eventName, eventBody](BackendClient& client, Reply reply) { client.writeEvent(eventName, eventBody, reply); },
       [done](const Result& result) { done(failureOf(result)); });
}

// Rows that are not objects are left out, and a failure gives an empty list beside the error. A
// row without an accountId is still passed on, with an empty id.
void NetBackendService::getFriendsList(Answer<std::vector<FriendEntry>> answer) {
  send([](BackendClient& client, Reply reply) { client.getFriendsList(true, reply); },
       [answer](const Result& result) {
         std::vector<FriendEntry> friends;
         if (const auto list = result.data.find("friends");
             result.ok() && list != result.data.end() && list->is_array())
           for (const auto& row : *list)
             if (row.is_object())
               friends.push_back({textOf(row, "accountId"), textOf(row, "displayName"), textOf(row, "avatarUrl")});
         answer(failureOf(result), friends);
       });
}

void NetBackendService::addFriend(const std::string& friendBackendID, Done done) {
  send([friendBackendID](BackendClient& client, Reply reply) { client.addFriend(friendBackendID, reply); },
       [done](const Result& result) { done(failureOf(result)); });
}

}  // namespace game
