/*
 * Player identity, invitations and sharing all go through one owned social client and the access
 * token it returned. A client has to be set and Init run before a login counts, since isLoggedIn
 * needs both the initialised flag and a token. Graph operations check that first, then hand the
 * client a callback that stores the answer or reports it through `ui`. Several early exits return
 * without calling the caller's callback, so a caller must not wait on it. Callbacks capture
 * `this`, so the manager has to outlive pending requests.
 */
#include "services/FacebookManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include <openssl/rand.h>

#include "services/BackendManager.h"
#include "services/Game.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"

namespace game {

std::string FacebookManager::facebookFirstName() const {
  // "Ann Lee" gives "Ann". A name without white space comes back whole, and one that starts with a
  // space gives an empty string.
  auto end = std::find_if(facebookFullName.begin(), facebookFullName.end(),
                          [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
  return std::string(facebookFullName.begin(), end);
}

// Repeating a call changes nothing: selecting "a", "b" and "a" again leaves "a", "b", and
// deselecting an absent id is ignored. This is what keeps the list free of duplicates.
void FacebookManager::OnPlayerSelected(bool selected, const std::string& id) {
  auto found = std::find(friendsToInvite.begin(), friendsToInvite.end(), id);
  if (selected && found == friendsToInvite.end()) friendsToInvite.push_back(id);
  if (!selected && found != friendsToInvite.end()) friendsToInvite.erase(found);
}

// The token was issued through the previous client, so it goes together with the initialised flag.
// Init and a new login are needed afterwards; a null client puts the manager in its offline state.
void FacebookManager::setClient(std::unique_ptr<SocialNetworkClient> client) {
  mClient = std::move(client);
  mInitialized = false;
  mAccessToken.clear();
}

void FacebookManager::Init(std::function<void()> onInitComplete) {
  if (mClient == nullptr) return;
  mInitialized = true;
  // Runs before Init returns, with the initialised flag already set.
  if (onInitComplete) onInitComplete();
}

void FacebookManager::LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginDone done) {
  if (mClient == nullptr) {
    if (done) done("no social network");
    return;
  }
  mClient->logIn(permissions, [this, done](const std::string& error, const std::string& token) {
    // An error keeps an earlier token. A cancelled login has no error and an empty token, so it
    // overwrites the earlier one and isLoggedIn turns false. The token is stored before `done`
    // runs, so `done` may ask isLoggedIn.
    if (error.empty()) mAccessToken = token;
    if (done) done(error);
  });
}

// Two requests in a chain: the graph read yields name, id and picture address, then the picture
// itself is fetched. Name and id stay in place even if the picture step fails.
void FacebookManager::GetProfileInfo() {
  if (!isLoggedIn()) return;
  mClient->graphGet("/me?fields=name,picture.width(200).height(200)", mAccessToken,
                    [this](const std::string& error, const std::string& body) {
                      if (!error.empty()) return;
                      // With exceptions switched off, malformed text parses to a discarded value,
                      // which the object test below turns away.
                      const auto me = nlohmann::json::parse(body, nullptr, false);
                      if (!me.is_object()) return;
                      facebookFullName = me.value("name", std::string());
                      facebookID = me.value("id", std::string());
                      PlayerPreference::setPlayerName(facebookFullName);
                      std::string url;
                      if (const auto picture = me.find("picture"); picture != me.end() && picture->is_object())
                        if (const auto data = picture->find("data"); data != picture->end() && data->is_object())
                          url = data->value("url", std::string());
                      // Set before the download and even when the address is empty, while
                      // UpdateUserAvatarURL waits until the picture has arrived.
                      if (BackendManager::instance) BackendManager::instance->profileURL = url;
                      if (!isDownloadableAddress(url)) return;
                      mClient->downloadPicture(url, [url](bool ok, const std::string& bytes) {
                        if (!ok) return;
                        PlayerProfile::setFacebookProfilePic(ProfileImage{{}, bytes});
                        if (BackendManager::instance) BackendManager::instance->UpdateUserAvatarURL(url);
                      });
                    });
}

bool isDownloadableAddress(const std::string& url) {
  return (url.rfind("http://", 0) == 0 && url.size() > 7) || (url.rfind("https://", 0) == 0 && url.size() > 8);
}

namespace {

using localization::LKeys;

std::string loc(LKeys key) { return Game::GetLocTxt(key); }

// A multipart boundary no screenshot's bytes are likely to hold.
std::string formBoundary() {
  unsigned char bytes[12];
  std::string boundary = "----GinRummyForm";
  static const char* hex = "0123456789abcdef";
  if (RAND_bytes(bytes, sizeof bytes) != 1) return boundary + "7f3a9c1d2e4b";
  // Each byte becomes two digits, high half first: 0xA7 adds "a7", and the 12 bytes add 24
  // characters.
  for (unsigned char byte : bytes) {
    boundary += hex[byte >> 4];
    boundary += hex[byte & 15];
  }
  return boundary;
}

}  // namespace

// The subscription captures `this`, so onDisable has to remove it with the token kept here.
void FacebookManager::onEnable() {
  // Once logged in to the backend, the network's address is known for the
  // pictures of friends' ids.
  mLoginToken =
      BackendManager::onLoginEvent.subscribe([this](bool success, LoginType, bool, const std::optional<BackendError>&) {
        if (success && mClient) mClient->prepare();
      });
}

void FacebookManager::onDisable() { BackendManager::onLoginEvent.unsubscribe(mLoginToken); }

std::string FacebookManager::pictureAddress(const std::string& socialId, int side) const {
  if (!mClient || socialId.empty()) return "";
  // The picture is square, so `side` serves as both width and height.
  return mClient->pictureAddress(socialId, side, side);
}

std::string FacebookManager::invitationMessage() const {
  std::string message = "Come Play ";
  return message.append(ui.productName()).append(" with me");
}

void FacebookManager::GetInvitableFriends(InvitableFriends callback) {
  if (!isLoggedIn()) return;
  mClient->graphGet("/me/invitable_friends?limit=1000", mAccessToken,
                    [callback](const std::string& error, const std::string& body) {
                      // The answer is passed on unparsed; after an error the callback gets an
                      // empty text, whatever body came with it.
                      if (callback) callback(error.empty(), error.empty() ? body : std::string());
                    });
}

// Callers check isLoggedIn first, because the client is used here without a null test.
void FacebookManager::sendAppRequest(const std::vector<std::string>& recipients, int maxRecipients, Completion done) {
  nlohmann::json request = {
      {"message", invitationMessage()}, {"title", ui.productName()}, {"max_recipients", maxRecipients}};
  // Copies the ids into the request. InviteSelected passes friendsToInvite itself, which the
  // answer below clears, so the request must not depend on that list any more.
  if (!recipients.empty()) request["to"] = recipients;
  mClient->graphPost("/me/apprequests", mAccessToken, "application/json", request.dump(),
                     [this, done](const std::string& error, const std::string&) {
                       // Emptied after success and failure alike, and also when the request came
                       // from InviteAll or InviteToPlayGames.
                       friendsToInvite.clear();
                       if (error.empty()) {
                         ui.showNotice(loc(LKeys::INVITESENT));
                       } else {
                         ui.showDialog(loc(LKeys::ALERT), loc(LKeys::INVITEFAILED), loc(LKeys::OK), {});
                       }
                       if (done) done(error.empty());
                     });
}

void FacebookManager::InviteSelected(Completion callback) {
  // Tested before the login, so a player who is logged out still hears that nobody was selected.
  if (friendsToInvite.empty()) {
    ui.showDialog(loc(LKeys::ALERT), loc(LKeys::SELECTATLEASETONEFRIEND), loc(LKeys::OK), {});
    return;
  }
  if (!isLoggedIn()) return;
  sendAppRequest(friendsToInvite, kMaxInviteRecipients, std::move(callback));
}

void FacebookManager::InviteAll(const std::vector<std::string>& invitableFriendsIDs) {
  if (invitableFriendsIDs.empty()) {
    ui.showDialog(loc(LKeys::ALERT), loc(LKeys::INVITEFAILED), loc(LKeys::OK), {});
    return;
  }
  if (!isLoggedIn()) return;
  // One request holds at most the network's bound of recipients.
  const std::size_t count = std::min(invitableFriendsIDs.size(), std::size_t(kMaxInviteRecipients));
  // With 6000 ids, only the first 5000 are sent.
  sendAppRequest({invitableFriendsIDs.begin(), invitableFriendsIDs.begin() + std::ptrdiff_t(count)},
                 kMaxInviteRecipients, {});
}

void FacebookManager::InviteToPlayGames() {
  if (!isLoggedIn()) {
    // Either answer leaves things as they are.
    ui.showChoice(loc(LKeys::ALERT), loc(LKeys::SWITCHTOFB), loc(LKeys::SWITCH), loc(LKeys::CANCEL));
    return;
  }
  // An empty list leaves "to" out of the request, and the open-invite limit of 1000 applies
  // instead of 5000.
  sendAppRequest({}, kMaxOpenInviteRecipients, {});
}

void FacebookManager::Share(Completion callback) {
  // Connectivity comes first, so an offline player gets the connection dialog whether logged in or
  // not.
  if (!Game::isConnectedToInternet()) {
    ui.showDialog(loc(LKeys::NONET), loc(LKeys::CHECKCONNECTION), loc(LKeys::OK), {});
    return;
  }
  if (!isLoggedIn()) return;
  const std::string product = ui.productName();
  std::string description = "Hey Check this new ";
  description.append(product).append(" game out. Its addictive");
  const nlohmann::json post = {{"link", ui.appShareURL()}, {"name", product}, {"description", description}};
  mClient->graphPost("/me/feed", mAccessToken, "application/json", post.dump(),
                     [this, callback](const std::string& error, const std::string&) {
                       if (!error.empty())
                         ui.showDialog(loc(LKeys::ALERT), loc(LKeys::SOMETHINGWENTWRONG), loc(LKeys::OK), {});
                       if (callback) callback(error.empty());
                     });
}

void FacebookManager::ShareScreenshot(Completion callback) {
  if (!mInitialized || !mClient) return;
  // The desktop's sign-in grants what the game asks for once; a player who
  // is logged in already is not sent to the browser again.
  if (isLoggedIn()) {
    postScreenshot(std::move(callback));
    return;
  }
  LogInWithReadPermissions({"publish_actions"}, [this, callback](const std::string& error) {
    // The second test catches a cancelled login, which arrives without an error but leaves no
    // token.
    if (!error.empty() || !isLoggedIn()) {
      ui.showDialog(loc(LKeys::ALERT), loc(LKeys::SOMETHINGWENTWRONG), loc(LKeys::OK), {});
      if (callback) callback(false);
      return;
    }
    postScreenshot(callback);
  });
}

// Needs a logged-in client. The screen is captured at this moment, so after a browser sign-in the
// picture shows what is on screen then.
void FacebookManager::postScreenshot(Completion callback) {
  const std::string png = ui.captureScreenPng();
  if (png.empty()) {
    ui.showDialog(loc(LKeys::ALERT), loc(LKeys::SOMETHINGWENTWRONG), loc(LKeys::OK), {});
    if (callback) callback(false);
    return;
  }
  const std::string boundary = formBoundary();
  // Each part opens with "--" and the boundary, and a blank line divides its headers from its
  // content.
  std::string body = "--" + boundary + "\r\n";
  body += "Content-Disposition: form-data; name=\"image\"; filename=\"ScreenShot.png\"\r\n";
  body += "Content-Type: image/png\r\n\r\n";
  // Appended by length, so zero bytes inside the PNG are kept.
  body += png;
  body += "\r\n--" + boundary + "\r\n";
  body += "Content-Disposition: form-data; name=\"message\"\r\n\r\n";
  body.append("Friends Check this new game out ").append(ui.appShareURL());
  // The trailing "--" marks the end of the form; without it the body is incomplete.
  body += "\r\n--" + boundary + "--\r\n";
  // The content type names the boundary without the leading "--" used in the body.
  mClient->graphPost("/me/photos", mAccessToken, "multipart/form-data; boundary=" + boundary, body,
                     [this, callback](const std::string& error, const std::string&) {
                       if (error.empty()) {
                         ui.showNotice(loc(LKeys::SCREENSHOTSHARED));
                       } else {
                         ui.showDialog(loc(LKeys::ALERT), loc(LKeys::SOMETHINGWENTWRONG), loc(LKeys::OK), {});
                       }
                       if (callback) callback(error.empty());
                     });
}

}  // namespace game
