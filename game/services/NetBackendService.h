#pragma once
// The backend requests over the network: engine::net::BackendClient against
// the game's services (ginrummy-server's /api/). Where the services are is
// asked of `ResolveServer` before the first request; the embedded default
// server is started there when it is not running. A request that finds no
// server (it may have stopped while idle) asks again once and is sent once
// more. The client's own failures (no answer, an answer that is not the
// service's) reach the game as the service being unavailable (1123).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/BackendService.h"

namespace engine {
class MainThreadQueue;
}
namespace engine::net {
class BackendClient;
class IoThread;
struct BackendResult;
}  // namespace engine::net

namespace game {

class NetBackendService final : public BackendService {
 public:
  // Answers an http(s)://HOST:PORT address, or an empty one and why not.
  using ServerFound = std::function<void(const std::string& url, const std::string& error)>;
  using ResolveServer = std::function<void(ServerFound)>;

  NetBackendService(engine::MainThreadQueue& mainThread, ResolveServer resolve);
  ~NetBackendService() override;

  // ws://HOST:PORT (the relay's form) as the backend's http://HOST:PORT;
  // wss:// as https://. Other texts come back unchanged.
  static std::string httpUrlOf(const std::string& serviceUrl);
  // The login payload as the service sends it.
  static LoginResult readLoginResult(const nlohmann::json& data);
  static std::vector<LeaderboardEntry> readLeaderboard(const nlohmann::json& data);

  // Whether two backend addresses are nodes of one service, whose nodes
  // share their sessions: moving from one to the other keeps the login.
  // Without it every other address starts afresh.
  void setSameService(std::function<bool(const std::string& from, const std::string& to)> sameService);

  const std::string& accountId() const;
  // For the chat sign-in, which takes the same session.
  const std::string& sessionTicket() const;

  void loginWithCustomId(const std::string& titleId, const std::string& customId, const InfoRequestParameters& info,
                         Answer<LoginResult> answer) override;
  void loginWithSocialToken(const std::string& titleId, const std::string& accessToken,
                            const InfoRequestParameters& info, Answer<LoginResult> answer) override;
  void logout() override;
  void linkSocialAccount(const std::string& accessToken, Done done) override;
  void addVirtualCurrency(int amount, Answer<int> answer) override;
  void subtractVirtualCurrency(int amount, Answer<int> answer) override;
  void updateUserData(const std::string& key, const std::string& value, bool isPrivate, Done done) override;
  void getUserData(const std::string& backendID, const std::string& key,
                   Answer<std::map<std::string, std::string>> answer) override;
  void getAccountInfo(const std::string& backendID, Answer<std::optional<UserAccountInfo>> answer) override;
  void updateUserTitleDisplayName(const std::string& name, Done done) override;
  void updateAvatarUrl(const std::string& url, Done done) override;
  void updatePlayerStatistic(const std::string& name, int value, Done done) override;
  void getLeaderboardAroundPlayer(const std::string& name, int maxResultsCount,
                                  Answer<std::vector<LeaderboardEntry>> answer) override;
  void getLeaderboard(const std::string& name, int maxResultsCount,
                      Answer<std::vector<LeaderboardEntry>> answer) override;
  void getTitleNews(int count, Answer<std::vector<TitleNewsItem>> answer) override;
  void writeTitleEvent(const std::string& eventName, const std::optional<EventBody>& body, Done done) override;
  void getFriendsList(Answer<std::vector<FriendEntry>> answer) override;
  void addFriend(const std::string& friendBackendID, Done done) override;
  int requestsInFlight() const override;

 private:
  using Result = engine::net::BackendResult;
  using Reply = std::function<void(const Result&)>;
  using Request = std::function<void(engine::net::BackendClient&, Reply)>;

  // Sends `request` once a server is known; on no answer, asks for the
  // server again and sends it once more.
  void send(Request request, Reply reply);
  void resolve(std::function<void(const std::string& error)> then);

  struct State;
  std::shared_ptr<State> mState;
};

}  // namespace game
