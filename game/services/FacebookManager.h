#pragma once
// The long-lived manager of the player's social-network (Facebook) identity:
// the social profile, friends to invite and sharing.
//
// Without a social-network client (the offline edition) the manager is never
// initialised nor logged in, and every operation that needs the network
// returns at once without calling back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Singleton.h"

namespace game {

// The social network as the game uses it. Each call answers once, on the
// main thread.
class SocialNetworkClient {
 public:
  // An empty error with an empty token: the player cancelled.
  using LoginDone = std::function<void(const std::string& error, const std::string& accessToken)>;
  using GraphDone = std::function<void(const std::string& error, const std::string& body)>;
  using PictureDone = std::function<void(bool ok, const std::string& bytes)>;

  virtual ~SocialNetworkClient() = default;
  virtual void logIn(const std::vector<std::string>& permissions, LoginDone done) = 0;
  // A graph path such as "/me?fields=name", read with the given access token.
  virtual void graphGet(const std::string& path, const std::string& accessToken, GraphDone done) = 0;
  virtual void downloadPicture(const std::string& url, PictureDone done) = 0;
  // The player stopped waiting: a pending login answers as cancelled.
  virtual void cancelLogin() {}
};

// An absolute http or https address, the only kind a picture is fetched from.
bool isDownloadableAddress(const std::string& url);

class FacebookManager : public engine::Singleton<FacebookManager> {
 public:
  using Completion = std::function<void(bool success)>;
  using InvitableFriends = std::function<void(bool success, const std::string& answerJson)>;
  using LoginDone = std::function<void(const std::string& error)>;

  void setClient(std::unique_ptr<SocialNetworkClient> client);
  SocialNetworkClient* client() const { return mClient.get(); }
  // Initialising succeeds only with a client.
  void Init(std::function<void()> onInitComplete);
  // Asks the network for a login; `done` hears the client's error text, or
  // "" both when logged in and when the player cancelled (isLoggedIn tells).
  void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginDone done);
  const std::string& accessToken() const { return mAccessToken; }
  void CancelLogin() {
    if (mClient) mClient->cancelLogin();
  }
  void logOut() { mAccessToken.clear(); }

  std::string facebookID;
  std::string facebookFullName;
  // Invite tokens the player selected, without duplicates.
  std::vector<std::string> friendsToInvite;

  bool isInitialized() const { return mInitialized; }
  // Initialised and logged in.
  bool isLoggedIn() const { return mInitialized && !mAccessToken.empty(); }
  // The full name up to the first white space.
  std::string facebookFirstName() const;

  void GetProfileInfo();
  void GetInvitableFriends(InvitableFriends callback);
  void OnPlayerSelected(bool selected, const std::string& id);
  void InviteSelected(Completion callback);
  void InviteAll(const std::vector<std::string>& invitableFriendsIDs);
  void Share(Completion callback);
  void InviteToPlayGames();
  void ShareScreenshot();

 private:
  std::unique_ptr<SocialNetworkClient> mClient;
  bool mInitialized = false;
  std::string mAccessToken;
};

}  // namespace game
