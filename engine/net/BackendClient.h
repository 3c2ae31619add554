#pragma once
// Client of the game backend service (HTTP with JSON bodies; the paths and
// answer shapes are in protocol/backend/BackendApi.h). Main thread only:
// each call goes out on one kept-alive connection of the I/O thread and
// answers once, during a later frame, with the call's "data" object or an
// error. The session ticket of the last login is kept in memory only and
// sent with every later call; it is never logged or stored.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/MainThreadQueue.h"
#include "engine/net/IoThread.h"

namespace engine::net {

struct BackendError {
  // The backend's own codes are 1000 and up (protocol/backend/BackendErrors.h);
  // these two come from the client itself.
  static constexpr int networkFailure = 1;    // no answer: server unreachable, connection lost, timeout
  static constexpr int unexpectedAnswer = 2;  // an answer that is not the backend's (e.g. a 404 page)

  int code = 0;
  std::string message;
  nlohmann::json details = nlohmann::json::object();  // {"field": ["problem", ...]}
};

struct BackendResult {
  std::optional<BackendError> error;
  nlohmann::json data = nlohmann::json::object();
  bool ok() const { return !error; }
};

using BackendDone = std::function<void(const BackendResult&)>;

enum class DataPermission { Private, Public };

struct StatisticUpdate {
  std::string name;
  std::int64_t value = 0;
};

class BackendClient {
 public:
  BackendClient(IoThread& io, MainThreadQueue& mainThread);
  // Answers still due are dropped; their callbacks never run.
  ~BackendClient();
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;

  // "https://HOST:PORT" (or "http://HOST:PORT" on loopback, or anywhere
  // when the I/O thread's security allows plain connections); forgets the
  // session of another server. False (and no change) for anything else;
  // refusal() then says why.
  bool setServer(const std::string& url);
  // The same, for another node of the same service (whose nodes share their
  // sessions): the session goes on there. Never from https:// to http://.
  bool moveToNode(const std::string& url);
  const std::string& refusal() const;

  bool isLoggedIn() const;
  const std::string& accountId() const;
  // For the chat service's sign-in, which takes the same session.
  const std::string& sessionTicket() const;
  // Ends the session on the server (its ticket stops working at once) and
  // forgets it here; later calls are refused as not authorised. `done`, if
  // given, hears how the server took it; the session is forgotten either way.
  void logout(BackendDone done = nullptr);

  // Logins keep the session on success. Data: {"accountId", "newlyCreated",
  // "payload", ...} (the ticket is taken out). `fields` adds members to the
  // request: the title and which parts of the account the payload brings.
  void loginWithCustomId(const std::string& customId, bool createAccount, BackendDone done,
                         const nlohmann::json& fields = nlohmann::json::object());
  void loginWithSocialToken(const std::string& accessToken, bool createAccount, BackendDone done,
                            const nlohmann::json& fields = nlohmann::json::object());
  void linkSocialAccount(const std::string& accessToken, BackendDone done);

  void updateDisplayName(const std::string& displayName, BackendDone done);
  void updateAvatarUrl(const std::string& imageUrl, BackendDone done);
  // An empty accountId is the signed-in player's own.
  void getAccountInfo(const std::string& accountId, BackendDone done);

  // Another player's data shows only its public keys; no keys asks for all.
  void getUserData(const std::string& accountId, const std::vector<std::string>& keys, BackendDone done);
  void updateUserData(const std::map<std::string, std::string>& entries, DataPermission permission, BackendDone done);

  void addCurrency(const std::string& currency, std::int64_t amount, BackendDone done);
  void subtractCurrency(const std::string& currency, std::int64_t amount, BackendDone done);

  void updateStatistics(const std::vector<StatisticUpdate>& statistics, BackendDone done);
  void getLeaderboard(const std::string& statisticName, int startPosition, int maxResultsCount, BackendDone done);
  void getLeaderboardAroundPlayer(const std::string& statisticName, int maxResultsCount, BackendDone done);

  void getFriendsList(bool includeSocialFriends, BackendDone done);
  void addFriend(const std::string& friendAccountId, BackendDone done);

  // No keys asks for all.
  void getTitleData(const std::vector<std::string>& keys, BackendDone done);
  void getTitleNews(int count, BackendDone done);
  // `body`: an object of strings, booleans and numbers, or null for none.
  void writeEvent(const std::string& eventName, const nlohmann::json& body, BackendDone done);

 private:
  struct State;
  bool open(const std::string& url);
  void call(std::string_view path, const nlohmann::json& body, BackendDone done, bool startsSession = false);

  IoThread& mIo;
  MainThreadQueue& mMainThread;
  std::shared_ptr<State> mState;
};

}  // namespace engine::net
