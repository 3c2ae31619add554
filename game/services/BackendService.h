#pragma once
// The requests BackendManager sends once a player is logged in. The online
// build plugs in a client of the backend service (over engine/net); the
// offline edition has none, so nothing is ever sent. Each request answers
// once, on the main thread, with an error or its result.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/BackendTypes.h"

namespace game {

class BackendService {
 public:
  using Failure = std::optional<BackendError>;  // empty: the request succeeded
  using Done = std::function<void(const Failure&)>;
  template <class Result>
  using Answer = std::function<void(const Failure&, const Result&)>;

  virtual ~BackendService() = default;

  // Both logins create the account when there is none and keep the session
  // for the requests below.
  virtual void loginWithCustomId(const std::string& titleId, const std::string& customId,
                                 const InfoRequestParameters& info, Answer<LoginResult> answer) = 0;
  virtual void loginWithSocialToken(const std::string& titleId, const std::string& accessToken,
                                    const InfoRequestParameters& info, Answer<LoginResult> answer) = 0;
  // Ends the session on the service.
  virtual void logout() {}
  // Attaches a social identity to the logged-in account.
  virtual void linkSocialAccount(const std::string& accessToken, Done done) = 0;
  // The coins' mirror on the service; the answer carries the new balance.
  virtual void addVirtualCurrency(int amount, Answer<int> answer) = 0;
  virtual void subtractVirtualCurrency(int amount, Answer<int> answer) = 0;

  virtual void updateUserData(const std::string& key, const std::string& value, bool isPrivate, Done done) = 0;
  // One player-data key of any account; the map is empty when the key is absent.
  virtual void getUserData(const std::string& backendID, const std::string& key,
                           Answer<std::map<std::string, std::string>> answer) = 0;
  virtual void getAccountInfo(const std::string& backendID, Answer<std::optional<UserAccountInfo>> answer) = 0;
  virtual void updateUserTitleDisplayName(const std::string& name, Done done) = 0;
  virtual void updateAvatarUrl(const std::string& url, Done done) = 0;
  virtual void updatePlayerStatistic(const std::string& name, int value, Done done) = 0;
  virtual void getLeaderboardAroundPlayer(const std::string& name, int maxResultsCount,
                                          Answer<std::vector<LeaderboardEntry>> answer) = 0;
  virtual void getLeaderboard(const std::string& name, int maxResultsCount,
                              Answer<std::vector<LeaderboardEntry>> answer) = 0;
  virtual void getTitleNews(int count, Answer<std::vector<TitleNewsItem>> answer) = 0;
  virtual void writeTitleEvent(const std::string& eventName, const std::optional<EventBody>& body, Done done) = 0;
  virtual void getFriendsList(Answer<std::vector<FriendEntry>> answer) = 0;
  virtual void addFriend(const std::string& friendBackendID, Done done) = 0;

  // Requests sent and not answered yet (a program that is about to end waits
  // for its last writes).
  virtual int requestsInFlight() const { return 0; }
};

}  // namespace game
