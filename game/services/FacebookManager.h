#pragma once
// The long-lived manager of the player's social-network (Facebook) identity:
// the social profile, friends to invite and sharing.
//
// The offline edition has no social-network client: the manager is never
// initialised nor logged in, and every operation that needs the network
// returns at once without calling back. The client comes with the accounts.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Singleton.h"

namespace game {

class FacebookManager : public engine::Singleton<FacebookManager> {
 public:
  using Completion = std::function<void(bool success)>;
  using InvitableFriends = std::function<void(bool success, const std::string& answerJson)>;

  std::string facebookID;
  std::string facebookFullName;
  // Invite tokens the player selected, without duplicates.
  std::vector<std::string> friendsToInvite;

  bool isInitialized() const { return false; }
  // Initialised and logged in.
  bool isLoggedIn() const { return false; }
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
};

}  // namespace game
