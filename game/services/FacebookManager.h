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

#include "engine/core/Event.h"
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
  // A graph post ("/me/apprequests", "/me/feed", "/me/photos") with a body of
  // the given content type.
  virtual void graphPost(const std::string& /*path*/, const std::string& /*accessToken*/,
                         const std::string& /*contentType*/, const std::string& /*body*/, GraphDone done) {
    done("this social network takes no posts", "");
  }
  // The network's picture address of an id at a size; "" while the network's
  // address is not known yet (prepare() learns it).
  virtual std::string pictureAddress(const std::string& /*socialId*/, int /*width*/, int /*height*/) const {
    return "";
  }
  virtual void prepare() {}
};

// What the manager shows the player and takes from the rest of the game.
struct SocialUi {
  using Closed = std::function<void()>;
  std::function<void(const std::string& title, const std::string& body, const std::string& button, Closed closed)>
      showDialog = [](const std::string&, const std::string&, const std::string&, Closed) {};
  // Two buttons; either answer closes it.
  std::function<void(const std::string& title, const std::string& body, const std::string& yes, const std::string& no)>
      showChoice = [](const std::string&, const std::string&, const std::string&, const std::string&) {};
  std::function<void(const std::string& text)> showNotice = [](const std::string&) {};
  // A PNG of the whole screen as it shows now; "" when there is none.
  std::function<std::string()> captureScreenPng = [] { return std::string(); };
  // The configuration's product name and this platform's store address.
  std::function<std::string()> productName = [] { return std::string("Gin Rummy"); };
  std::function<std::string()> appShareURL = [] { return std::string(); };
};

// An absolute http or https address, the only kind a picture is fetched from.
bool isDownloadableAddress(const std::string& url);

class FacebookManager : public engine::Singleton<FacebookManager> {
 public:
  using Completion = std::function<void(bool success)>;
  using InvitableFriends = std::function<void(bool success, const std::string& answerJson)>;
  using LoginDone = std::function<void(const std::string& error)>;

  static constexpr int kMaxInviteRecipients = 5000;
  static constexpr int kMaxOpenInviteRecipients = 1000;

  SocialUi ui;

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
  // The network's answer to "/me/invitable_friends?limit=1000".
  void GetInvitableFriends(InvitableFriends callback);
  void OnPlayerSelected(bool selected, const std::string& id);
  // An app request to the selected friends; friendsToInvite is emptied when
  // it finishes, and a failure is told to the player.
  void InviteSelected(Completion callback);
  void InviteAll(const std::vector<std::string>& invitableFriendsIDs);
  // Shares the store's link on the network; the callback hears true unless
  // the post failed.
  void Share(Completion callback);
  // An app request without preset recipients; a player without the social
  // login is asked to switch (SWITCHTOFB).
  void InviteToPlayGames();
  // Posts a PNG of the screen as it shows now to "me/photos".
  void ShareScreenshot(Completion callback = {});
  // The network's picture of an id; "" while unknown.
  std::string pictureAddress(const std::string& socialId, int side) const;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void sendAppRequest(const std::vector<std::string>& recipients, int maxRecipients, Completion done);
  void postScreenshot(Completion callback);
  std::string invitationMessage() const;

  std::unique_ptr<SocialNetworkClient> mClient;
  bool mInitialized = false;
  std::string mAccessToken;
  engine::EventToken mLoginToken;
};

}  // namespace game
