/*
 * Sends JSON requests to one backend server and keeps the login session that goes with them. Once
 * open has accepted an address, the public methods only build a body and hand it to call, which
 * adds the ticket and posts it on the HttpConnection. readAnswer turns the reply into a
 * BackendResult on the I/O thread, and the main-thread queue then stores a login's ticket before
 * running the caller's callback. Pending answers hold the shared State weakly, so destroying the
 * client silences them.
 */
#include "engine/net/BackendClient.h"

#include "engine/net/HttpConnection.h"
#include "engine/net/WebSocketUrl.h"
#include "protocol/backend/BackendApi.h"

namespace engine::net {

namespace api = protocol::backend;
using nlohmann::json;

// Kept behind a shared_ptr whose only lasting owner is the client: a late answer can test through
// a weak_ptr whether the client still exists without touching the client itself.
struct BackendClient::State {
  std::shared_ptr<HttpConnection> connection;
  std::string ticket;
  std::string accountId;
  std::string refusal;
  bool secure = false;  // the server in use is reached over TLS
};

namespace {

// A text member, or empty when it is missing or not text (never a throw on
// the I/O thread over an odd answer).
std::string textOf(const json& object, const char* key) {
  const auto member = object.find(key);
  return member != object.end() && member->is_string() ? member->get<std::string>() : std::string();
}

BackendResult failure(int code, std::string message) {
  return {BackendError{code, std::move(message)}, json::object()};
}

// What the backend answered, read on the I/O thread.
BackendResult readAnswer(const HttpAnswer& answer) {
  if (!answer.reached) return failure(BackendError::networkFailure, "the backend cannot be reached: " + answer.failure);
  const auto body = json::parse(answer.body, nullptr, false);
  const auto unexpected = failure(BackendError::unexpectedAnswer,
                                  "unexpected answer from the backend (HTTP " + std::to_string(answer.status) + ")");
  if (!body.is_object()) return unexpected;
  // Success needs both status 200 and a data object. Otherwise the error member decides, whatever
  // the status: {"error": {"code": 1001, "message": "no"}} becomes code 1001, and a body with
  // neither member becomes unexpectedAnswer.
  if (answer.status == 200 && body.contains("data") && body["data"].is_object()) return {std::nullopt, body["data"]};
  const auto error = body.find("error");
  if (error == body.end() || !error->is_object() || !error->contains("code") || !(*error)["code"].is_number_integer()) {
    return unexpected;
  }
  BackendError parsed{(*error)["code"].get<int>(), textOf(*error, "message"), json::object()};
  if (const auto details = error->find("details"); details != error->end() && details->is_object())
    parsed.details = *details;
  return {std::move(parsed), json::object()};
}

}  // namespace

BackendClient::BackendClient(IoThread& io, MainThreadQueue& mainThread)
    : mIo(io), mMainThread(mainThread), mState(std::make_shared<State>()) {}

BackendClient::~BackendClient() {
  if (mState->connection) mState->connection->close();
}

bool BackendClient::setServer(const std::string& url) {
  // The session is cleared only after open accepts the address, so a refused one leaves the
  // current login usable.
  if (!open(url)) return false;
  // A ticket is only ever shown to the server that issued it.
  mState->ticket.clear();
  mState->accountId.clear();
  return true;
}

bool BackendClient::moveToNode(const std::string& url) {
  if (mState->secure && url.rfind("https://", 0) != 0) {
    mState->refusal = "a session never moves from a secure address to a plain one: " + url;
    return false;
  }
  return open(url);
}

bool BackendClient::open(const std::string& url) {
  const auto parsed = parseHttpUrl(url);
  if (!parsed) {
    mState->refusal = "not a backend address (https://HOST:PORT): " + url;
    return false;
  }
  // Both checks come before anything is replaced, so a refused address leaves the old connection
  // working. An empty text from connectionRefusal means the address is allowed, and it also clears
  // an earlier refusal.
  mState->refusal = connectionRefusal(*parsed, mIo.security());
  if (!mState->refusal.empty()) return false;
  if (mState->connection) mState->connection->close();
  mState->connection = HttpConnection::create(mIo, parsed->host, parsed->port, parsed->secure);
  mState->secure = parsed->secure;
  return true;
}

const std::string& BackendClient::refusal() const { return mState->refusal; }

bool BackendClient::isLoggedIn() const { return !mState->ticket.empty(); }
const std::string& BackendClient::accountId() const { return mState->accountId; }
const std::string& BackendClient::sessionTicket() const { return mState->ticket; }

void BackendClient::logout(BackendDone done) {
  // Without a session there is nothing to send, yet done still answers through the queue with an
  // empty ok result, as it would after a real call.
  if (mState->ticket.empty()) {
    if (done) {
      mMainThread.post([weak = std::weak_ptr(mState), done = std::move(done)] {
        if (weak.lock()) done(BackendResult{});
      });
    }
    return;
  }
  // The call carries the ticket; it is forgotten here before the answer.
  call(api::kLogout, json::object(), std::move(done));
  mState->ticket.clear();
  mState->accountId.clear();
}

// Common path of the requests. deliver runs on the I/O thread or, without a connection, right
// here; either way it only posts to the main-thread queue. It holds that queue by reference, so
// the queue must outlive answers still on their way, even those of a destroyed client.
void BackendClient::call(std::string_view path, const json& body, BackendDone done, bool startsSession) {
  auto deliver = [&mainThread = mMainThread, weak = std::weak_ptr(mState), done = std::move(done),
                  startsSession](BackendResult result) mutable {
    mainThread.post([weak, done = std::move(done), startsSession, result = std::move(result)]() mutable {
      const auto state = weak.lock();
      if (!state) return;
      // Stored before done runs, so the callback can already make calls with the new ticket. The
      // ticket is then removed from data to keep it from callbacks.
      if (startsSession && result.ok()) {
        state->ticket = textOf(result.data, "sessionTicket");
        state->accountId = textOf(result.data, "accountId");
        result.data.erase("sessionTicket");
      }
      if (done) done(result);
    });
  };
  if (!mState->connection) return deliver(failure(BackendError::networkFailure, "no backend address is set"));

  std::vector<HttpConnection::Header> headers;
  // The ticket is copied into the headers now, so clearing it straight afterwards, as logout does,
  // does not affect this request.
  if (!mState->ticket.empty()) headers.push_back({std::string(api::kTicketHeader), mState->ticket});
  mState->connection->post(std::string(path), std::move(headers), body.dump(),
                           [deliver = std::move(deliver)](HttpAnswer answer) mutable { deliver(readAnswer(answer)); });
}

namespace {
// emplace leaves existing keys alone, so fields can add but not replace: {"createAccount": false}
// with {"createAccount": true, "title": "a"} keeps false and gains title. Anything but an object
// adds nothing.
json withFields(json body, const json& fields) {
  if (fields.is_object())
    for (const auto& [key, value] : fields.items()) body.emplace(key, value);
  return body;
}
}  // namespace

void BackendClient::loginWithCustomId(const std::string& customId, bool createAccount, BackendDone done,
                                      const json& fields) {
  call(api::kLoginWithCustomId, withFields({{"customId", customId}, {"createAccount", createAccount}}, fields),
       std::move(done), true);
}

void BackendClient::loginWithSocialToken(const std::string& accessToken, bool createAccount, BackendDone done,
                                         const json& fields) {
  call(api::kLoginWithSocial, withFields({{"accessToken", accessToken}, {"createAccount", createAccount}}, fields),
       std::move(done), true);
}

void BackendClient::linkSocialAccount(const std::string& accessToken, BackendDone done) {
  call(api::kLinkSocial, {{"accessToken", accessToken}}, std::move(done));
}

void BackendClient::updateDisplayName(const std::string& displayName, BackendDone done) {
  call(api::kUpdateDisplayName, {{"displayName", displayName}}, std::move(done));
}

void BackendClient::updateAvatarUrl(const std::string& imageUrl, BackendDone done) {
  call(api::kUpdateAvatarUrl, {{"imageUrl", imageUrl}}, std::move(done));
}

void BackendClient::getAccountInfo(const std::string& accountId, BackendDone done) {
  // Begun as an object so that a request without filters is sent as {} and not as null.
  json body = json::object();
  if (!accountId.empty()) body["accountId"] = accountId;
  call(api::kAccountInfo, body, std::move(done));
}

void BackendClient::getUserData(const std::string& accountId, const std::vector<std::string>& keys, BackendDone done) {
  json body = json::object();
  if (!accountId.empty()) body["accountId"] = accountId;
  if (!keys.empty()) body["keys"] = keys;
  call(api::kGetUserData, body, std::move(done));
}

void BackendClient::updateUserData(const std::map<std::string, std::string>& entries, DataPermission permission,
                                   BackendDone done) {
  call(api::kUpdateUserData,
       {{"data", entries}, {"permission", permission == DataPermission::Public ? "Public" : "Private"}},
       std::move(done));
}

void BackendClient::addCurrency(const std::string& currency, std::int64_t amount, BackendDone done) {
  call(api::kAddCurrency, {{"virtualCurrency", currency}, {"amount", amount}}, std::move(done));
}

void BackendClient::subtractCurrency(const std::string& currency, std::int64_t amount, BackendDone done) {
  // The amount goes out as given and not negated: taking away 5 sends 5, and only the path tells
  // it from addCurrency.
  call(api::kSubtractCurrency, {{"virtualCurrency", currency}, {"amount", amount}}, std::move(done));
}

void BackendClient::updateStatistics(const std::vector<StatisticUpdate>& statistics, BackendDone done) {
  // An explicit array keeps an empty list as [] in the request; a default json would be sent as
  // null.
  json list = json::array();
  for (const auto& statistic : statistics) list.push_back({{"name", statistic.name}, {"value", statistic.value}});
  call(api::kUpdateStatistics, {{"statistics", list}}, std::move(done));
}

void BackendClient::getLeaderboard(const std::string& statisticName, int startPosition, int maxResultsCount,
                                   BackendDone done) {
  call(api::kLeaderboardTop,
       {{"statisticName", statisticName}, {"startPosition", startPosition}, {"maxResultsCount", maxResultsCount}},
       std::move(done));
}

void BackendClient::getLeaderboardAroundPlayer(const std::string& statisticName, int maxResultsCount,
                                               BackendDone done) {
  call(api::kLeaderboardAround, {{"statisticName", statisticName}, {"maxResultsCount", maxResultsCount}},
       std::move(done));
}

void BackendClient::getFriendsList(bool includeSocialFriends, BackendDone done) {
  call(api::kFriendsList, {{"includeSocialFriends", includeSocialFriends}}, std::move(done));
}

void BackendClient::addFriend(const std::string& friendAccountId, BackendDone done) {
  call(api::kAddFriend, {{"friendAccountId", friendAccountId}}, std::move(done));
}

void BackendClient::getTitleData(const std::vector<std::string>& keys, BackendDone done) {
  json body = json::object();
  // With no keys the member is left out entirely, not sent as an empty list.
  if (!keys.empty()) body["keys"] = keys;
  call(api::kTitleData, body, std::move(done));
}

void BackendClient::getTitleNews(int count, BackendDone done) {
  call(api::kTitleNews, {{"count", count}}, std::move(done));
}

void BackendClient::writeEvent(const std::string& eventName, const json& body, BackendDone done) {
  json request{{"eventName", eventName}};
  // A null body leaves the member out; an empty object is still sent.
  if (!body.is_null()) request["body"] = body;
  call(api::kWriteEvent, request, std::move(done));
}

}  // namespace engine::net
