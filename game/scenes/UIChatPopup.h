#pragma once
// The in-match chat window of the game screen: the conversation (the
// player's own lines right-aligned in white, the other player's left-aligned
// with the name in red and the text in green), the input field with its send
// button, and the new-message marker on the HUD's chat button. Lines come
// from the chat manager with the sender the chat service stamped; whatever
// the other player wrote is shown as text, never read as markup.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace online {
class ChatManager;
}

namespace scenes {

class GameSceneUIController;

class UIChatPopup : public engine::Component {
 public:
  static constexpr std::size_t kMaxLines = 40;
  static constexpr const char* kOwnColor = "#FFFFFF";
  static constexpr const char* kNameColor = "#FF5A50";
  static constexpr const char* kTextColor = "#5CE38A";

  // --- widgets, filled by the builder
  engine::Node* chatPopUpRoot = nullptr;
  // The conversation: one row per line, newest at the bottom.
  engine::Node* chatWindowMessageLabel = nullptr;
  engine::ui::InputField* inputField = nullptr;
  engine::Node* messageNotificationIcon = nullptr;
  engine::Node* closePanelButton = nullptr;
  // Asks the room's other player to be friends; shows once that player has
  // written and while not yet a friend nor asked.
  engine::Node* addFriendButton = nullptr;
  GameSceneUIController* hud = nullptr;
  // The chat manager whose lines this window shows; the game's when unset.
  online::ChatManager* chat = nullptr;

  bool showingChatWindow = false;

  // The send button and Enter: the typed text cleaned; nothing is sent when
  // nothing is left, and the field then keeps what was typed.
  void SubmitMessage(const std::string& message);
  void OnMessageRecieved(const std::string& sender, const std::string& message);
  void hideNotification();
  void showChatWindow();
  void hideChatWindow();
  void AddRoomPeerAsFriend();

  // The rows' markup, oldest first (for tests).
  std::vector<std::string> lineMarkup() const;
  std::vector<engine::ui::Text*> lineLabels() const;

 protected:
  void start() override;
  void onEnable() override;
  void onDisable() override;

 private:
  online::ChatManager* manager() const;
  void subscribe();
  void unsubscribe();
  void appendLine(const std::string& markup, bool own);
  void layoutLines();
  void onChatStateChanged();
  void refreshAddFriend();
  std::vector<std::string> mAsked;  // room players already asked

  std::deque<engine::ui::Text*> mLines;
  online::ChatManager* mSubscribed = nullptr;
  engine::Ref<engine::Node> mSubscribedNode;
  engine::EventToken mMessageToken, mStateToken;
};

// Builds the chat window (hidden) and the marker on the HUD's chat button,
// and makes the button open the window.
UIChatPopup& buildChatWindow(engine::Node& root, GameSceneUIController& hud);

}  // namespace scenes
