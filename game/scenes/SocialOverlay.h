#pragma once
// What the chat brings to any screen, on a layer over every scene: short
// notices (a friend online or offline, a request sent or answered) that
// queue and show one after another at the top; the friend-request panel
// with Accept and Decline; and the game-request panel of a friend's
// challenge, whose Accept joins the friend's private table by its code. A
// challenge that comes during a game waits until the player is back on the
// menu, so no game is left for one.
#include <deque>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "online/ChatManager.h"

namespace game::config {
struct GameData;
}
namespace game::frontend {
class UIController;
}

namespace scenes {

class UIFriendsPanel;
class UIFacebookInvitePanel;

// The main menu's share for a desktop, which has no share sheet: the
// invitation with every store's address, copied to the clipboard.
std::string shareGameSubject(const game::config::GameData& data);
std::string shareGameText(const game::config::GameData& data);

class SocialOverlay : public engine::Component {
 public:
  static constexpr double kNoticeSeconds = 2.5;
  static constexpr double kNoticeWaitSeconds = 0.25;  // looking again while an achievement banner shows
  static constexpr std::size_t kMaxNotices = 8;

  // --- widgets, filled by the builder
  engine::Node* noticeBanner = nullptr;
  engine::ui::Text* noticeText = nullptr;
  engine::Node* friendRequestPanel = nullptr;
  engine::ui::Text* friendRequestText = nullptr;
  engine::Node* gameRequestPanel = nullptr;
  engine::ui::Text* gameRequestText = nullptr;
  // The main menu's Friends and Share buttons, shown on the menu while the
  // player is logged in to the chat; the friends window they open.
  engine::Node* menuShelf = nullptr;
  UIFriendsPanel* friendsWindow = nullptr;
  // Invite: the invite window for a player logged in with the social network.
  engine::Node* inviteShelf = nullptr;
  UIFacebookInvitePanel* inviteWindow = nullptr;
  // This layer's own message, above its windows.
  engine::Node* messagePanel = nullptr;
  engine::ui::Text* messageTitle = nullptr;
  engine::ui::Text* messageBody = nullptr;
  engine::Node* messageOk = nullptr;
  engine::Node* messageSwitch = nullptr;
  engine::Node* messageCancel = nullptr;
  // The chat manager this layer shows; the game's when unset.
  online::ChatManager* chat = nullptr;
  // Whether the player sits at a table now; by default whether the game
  // scene is loaded.
  std::function<bool()> atTable;
  // Joins the challenger's table; by default sets the private-table join
  // and loads the game scene.
  std::function<void(const online::Challenge&)> joinTable;

  void showNotice(const std::string& text);
  void AcceptFriendRequest();
  void RejectFriendRequest();
  void AcceptGameRequest();
  void RejectGameRequest();
  void ShowFriendsWindow();
  void CloseFriendsWindow();
  void ShowInviteWindow();
  void CloseInviteWindow();
  // A message with OK, or with Switch and Cancel for a choice.
  void showMessage(const std::string& title, const std::string& body, std::function<void()> closed,
                   bool choice = false);
  // The invite window for a player logged in with the social network;
  // otherwise the invitation to log in with it (SWITCHTOFB).
  void InviteToPlayGames();
  void closeMessage();
  // Copies the invitation to the clipboard and says so.
  void ShareGame();

  // For tests and pictures.
  const std::deque<std::string>& queuedNotices() const { return mNotices; }
  bool showingNotice() const { return mShowingNotice; }
  std::optional<online::FriendRequest> shownFriendRequest() const;
  std::optional<online::Challenge> shownGameRequest() const;

 protected:
  void start() override;
  void onDestroy() override;
  void update() override;

 private:
  online::ChatManager* manager() const;
  void subscribe();
  void nextNotice();
  void showPanels();
  bool menuCovered() const;

  std::function<void()> mMessageClosed;
  std::deque<std::string> mNotices;
  bool mShowingNotice = false;
  std::deque<online::FriendRequest> mFriendRequests;
  std::deque<online::Challenge> mChallenges;
  online::ChatManager* mSubscribed = nullptr;
  engine::Ref<engine::Node> mSubscribedNode;
  // The menu's screen controller, found once per menu.
  mutable game::frontend::UIController* mMenuController = nullptr;
  mutable engine::Ref<engine::Node> mMenuControllerNode;
  engine::EventToken mNoticeToken, mFriendToken, mGameToken, mAnswerToken;
};

// The layer, kept across scene loads; made once.
SocialOverlay& buildSocialOverlay(engine::World& world);

}  // namespace scenes
