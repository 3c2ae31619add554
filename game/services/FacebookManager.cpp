#include "services/FacebookManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "services/BackendManager.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"

namespace game {

std::string FacebookManager::facebookFirstName() const {
  auto end = std::find_if(facebookFullName.begin(), facebookFullName.end(),
                          [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
  return std::string(facebookFullName.begin(), end);
}

void FacebookManager::OnPlayerSelected(bool selected, const std::string& id) {
  auto found = std::find(friendsToInvite.begin(), friendsToInvite.end(), id);
  if (selected && found == friendsToInvite.end()) friendsToInvite.push_back(id);
  if (!selected && found != friendsToInvite.end()) friendsToInvite.erase(found);
}

void FacebookManager::setClient(std::unique_ptr<SocialNetworkClient> client) {
  mClient = std::move(client);
  mInitialized = false;
  mAccessToken.clear();
}

void FacebookManager::Init(std::function<void()> onInitComplete) {
  if (mClient == nullptr) return;
  mInitialized = true;
  if (onInitComplete) onInitComplete();
}

void FacebookManager::LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginDone done) {
  if (mClient == nullptr) {
    if (done) done("no social network");
    return;
  }
  mClient->logIn(permissions, [this, done](const std::string& error, const std::string& token) {
    if (error.empty()) mAccessToken = token;
    if (done) done(error);
  });
}

void FacebookManager::GetProfileInfo() {
  if (!isLoggedIn()) return;
  mClient->graphGet("/me?fields=name,picture.width(200).height(200)", mAccessToken,
                    [this](const std::string& error, const std::string& body) {
                      if (!error.empty()) return;
                      const auto me = nlohmann::json::parse(body, nullptr, false);
                      if (!me.is_object()) return;
                      facebookFullName = me.value("name", std::string());
                      facebookID = me.value("id", std::string());
                      PlayerPreference::setPlayerName(facebookFullName);
                      std::string url;
                      if (const auto picture = me.find("picture"); picture != me.end() && picture->is_object())
                        if (const auto data = picture->find("data"); data != picture->end() && data->is_object())
                          url = data->value("url", std::string());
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
void FacebookManager::GetInvitableFriends(InvitableFriends /*callback*/) {}
void FacebookManager::InviteSelected(Completion /*callback*/) {}
void FacebookManager::InviteAll(const std::vector<std::string>& /*invitableFriendsIDs*/) {}
void FacebookManager::Share(Completion /*callback*/) {}
void FacebookManager::InviteToPlayGames() {}
void FacebookManager::ShareScreenshot() {}

}  // namespace game
