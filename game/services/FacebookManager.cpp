#include "services/FacebookManager.h"

#include <algorithm>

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

// Without a social-network client there is nothing to ask and nobody to
// answer; the accounts bring the client.
void FacebookManager::GetProfileInfo() {}
void FacebookManager::GetInvitableFriends(InvitableFriends /*callback*/) {}
void FacebookManager::InviteSelected(Completion /*callback*/) {}
void FacebookManager::InviteAll(const std::vector<std::string>& /*invitableFriendsIDs*/) {}
void FacebookManager::Share(Completion /*callback*/) {}
void FacebookManager::InviteToPlayGames() {}
void FacebookManager::ShareScreenshot() {}

}  // namespace game
