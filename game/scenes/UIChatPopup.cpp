/*
 * Runs the chat window of a game room, from typed text to laid-out lines. SubmitMessage cleans the
 * text, wraps it with the player's name and sends it, but adds no line itself; the player's own
 * words appear when the manager reports them back to OnMessageRecieved, which tells them from the
 * peer's by the sender's id. Changes of the chat's state refresh the HUD's buttons and the offer
 * to add the peer as a friend. The subscriptions last while the component is enabled, so hiding
 * the window must switch off the window's node and not the popup's.
 */
#include "scenes/UIChatPopup.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/render/RichText.h"
#include "engine/ui/ClipRect.h"
#include "engine/ui/RectTransform.h"
#include "frontend/ui/UILocalizedText.h"
#include "online/ChatManager.h"
#include "online/ChatMessages.h"
#include "scenes/GameSceneUIController.h"
#include "scenes/SceneServices.h"
#include "scenes/UiKit.h"
#include "services/Game.h"

namespace scenes {

using engine::Node;
using engine::render::HorizontalAlign;
using engine::render::VerticalAlign;
using localization::LKeys;
namespace palette = kit::palette;

namespace {

constexpr float kRowGap = 6.0f;

// Puts the text into the markup as it is, so callers must escape anything a player wrote before
// passing it.
std::string coloured(const char* color, const std::string& text) {
  std::string markup = "<color=";
  return markup.append(color).append(">").append(text).append("</color>");
}

}  // namespace

online::ChatManager* UIChatPopup::manager() const { return chat ? chat : online::ChatManager::instance; }

void UIChatPopup::start() {
  // The manager may have been made after this window was enabled.
  if (!mSubscribed) subscribe();
  // Changes raised before the subscription were missed, so the buttons are brought up to date once
  // by hand.
  onChatStateChanged();
}

void UIChatPopup::onEnable() { subscribe(); }
void UIChatPopup::onDisable() { unsubscribe(); }

// May be called repeatedly: the same manager is left alone, and a different one replaces the old.
// Subscribing twice would show each line twice.
void UIChatPopup::subscribe() {
  online::ChatManager* m = manager();
  if (!m || m == mSubscribed) return;
  unsubscribe();
  mSubscribed = m;
  // The raw pointer cannot tell whether the manager still lives. This reference can, and
  // unsubscribe() asks it before touching the manager's events.
  mSubscribedNode = engine::refTo(m->node());
  mMessageToken = m->onMessageRecievedEvent.subscribe(
      [this](const std::string& sender, const std::string& body) { OnMessageRecieved(sender, body); });
  mStateToken = m->onStateChanged.subscribe([this] { onChatStateChanged(); });
}

void UIChatPopup::unsubscribe() {
  // The manager may be gone already (the end of a test's world).
  if (!mSubscribed || !mSubscribedNode.get()) {
    mSubscribed = nullptr;
    return;
  }
  mSubscribed->onMessageRecievedEvent.unsubscribe(mMessageToken);
  mSubscribed->onStateChanged.unsubscribe(mStateToken);
  mSubscribed = nullptr;
}

// The friend offer belongs to this window and is refreshed even without a HUD. Of the HUD's
// buttons, chat needs a room that is ready, while friends needs just the connection.
void UIChatPopup::onChatStateChanged() {
  online::ChatManager* m = manager();
  refreshAddFriend();
  if (!hud) return;
  hud->setChatAvailable(m && m->roomChatReady());
  if (hud->friendsButton) hud->friendsButton->setActive(m && m->isConnected());
}

void UIChatPopup::refreshAddFriend() {
  if (!addFriendButton) return;
  online::ChatManager* m = manager();
  const auto peer = m ? m->roomPeer() : std::nullopt;
  // Offered to a connected player whose peer is neither a friend yet nor already asked from here.
  // With no manager there is no peer either, so testing the peer first keeps the calls on m from
  // running on null.
  const bool offer = peer && m->isConnected() && !m->findFriend(peer->id) &&
                     std::find(mAsked.begin(), mAsked.end(), peer->id) == mAsked.end();
  addFriendButton->setActive(offer);
}

void UIChatPopup::AddRoomPeerAsFriend() {
  online::ChatManager* m = manager();
  const auto found = m ? m->roomPeer() : std::nullopt;
  if (!found) return;
  const online::RoomPeer peer = *found;
  // Noted before the request goes out, so a refresh that happens during AddFriend already finds
  // the peer asked and keeps the button hidden.
  mAsked.push_back(peer.id);
  m->AddFriend(peer.id, peer.name);
  refreshAddFriend();
}

void UIChatPopup::SubmitMessage(const std::string& message) {
  const std::string text = online::cleanChatText(message);
  // Tested after cleaning, so a message that cleaning leaves with nothing is not sent. This return
  // and the one for a missing manager both come before the field is cleared, so the typed text
  // stays.
  if (text.empty()) return;
  online::ChatManager* m = manager();
  if (!m) return;
  m->SendMessageToRoomChat(online::chatBody(m->playerName ? m->playerName() : std::string(), text));
  if (inputField) inputField->setText("");
}

void UIChatPopup::OnMessageRecieved(const std::string& sender, const std::string& message) {
  online::ChatManager* m = manager();
  if (message.empty() || !m) return;
  // A body that cannot be read as a chat line is dropped without a trace in the window.
  const auto line = online::readChatBody(message);
  if (!line) return;
  refreshAddFriend();
  if (sender == m->localPlayerID()) {
    hideNotification();
    // Escaped so that markup typed by a player, such as a color tag, shows as plain characters
    // instead of styling the line.
    appendLine(coloured(kOwnColor, engine::render::escapeRichText(line->message)), true);
    return;
  }
  // The name the room knows the sender by, whatever the line says.
  const auto peer = m->roomPeer();
  // If the sender is the room's peer and the room calls them Ann, a line signed Bob still shows
  // Ann. The line's own name serves when the sender is not that peer or the room has no name for
  // them.
  const std::string name = peer && peer->id == sender && !peer->name.empty() ? peer->name : line->name;
  appendLine(coloured(kNameColor, engine::render::escapeRichText(name)) + ": " +
                 coloured(kTextColor, engine::render::escapeRichText(line->message)),
             false);
  if (messageNotificationIcon) messageNotificationIcon->setActive(!showingChatWindow);
}

void UIChatPopup::hideNotification() {
  if (messageNotificationIcon) messageNotificationIcon->setActive(false);
}

// With a HUD the opening is left to it, since the window is registered among the HUD's windows;
// without one the popup sets the flag and the node itself. hideChatWindow() mirrors this.
void UIChatPopup::showChatWindow() {
  if (hud) {
    hud->ShowChatWindow();
  } else {
    showingChatWindow = true;
    if (chatPopUpRoot) chatPopUpRoot->setActive(true);
  }
  hideNotification();
}

void UIChatPopup::hideChatWindow() {
  if (hud) {
    hud->HideChatWindow();
  } else {
    showingChatWindow = false;
    if (chatPopUpRoot) chatPopUpRoot->setActive(false);
  }
}

void UIChatPopup::appendLine(const std::string& markup, bool own) {
  if (!chatWindowMessageLabel) return;
  // The oldest row makes room for the new one. Its node is destroyed before the pop, which would
  // lose the only pointer kept here.
  if (mLines.size() >= kMaxLines) {
    mLines.front()->node().destroy();
    mLines.pop_front();
  }
  const float width = engine::ui::rectOf(*chatWindowMessageLabel).rect().width;
  // The height of 30 is provisional; layoutLines() sets the real one from the text and moves every
  // row.
  Node& row = kit::place(*chatWindowMessageLabel, "Line", {0, 0, width, 30});
  auto& text = kit::label(row, markup, 19.0f, palette::paper, own ? HorizontalAlign::Right : HorizontalAlign::Left);
  text.setAlignment(own ? HorizontalAlign::Right : HorizontalAlign::Left, VerticalAlign::Top);
  text.setRaycastTarget(false);
  mLines.push_back(&text);
  layoutLines();
}

// Newest at the bottom; older rows climb and the clip hides what is past the top.
void UIChatPopup::layoutLines() {
  const engine::render::RectF box = engine::ui::rectOf(*chatWindowMessageLabel).rect();
  // Walks from the newest line up, with y growing downwards. In a box 360 high, a newest row of 24
  // is centred at 348; the next one's bottom is 360 - 24 - 6 = 330, so its centre is 318.
  float bottom = box.height;
  for (auto it = mLines.rbegin(); it != mLines.rend(); ++it) {
    engine::ui::Text& text = **it;
    const float height = std::max(24.0f, text.preferredSize().y);
    auto& rect = engine::ui::rectOf(text.node());
    rect.setSizeDelta({box.width, height});
    rect.setAnchoredPosition({box.width * 0.5f, bottom - height * 0.5f});
    // A row partly past the top stays active and is clipped; one wholly past it is switched off.
    // With rows of 24 and gaps of 6, twelve fit in 360, and the thirteenth has its bottom at 0 and
    // is hidden.
    text.node().setActive(bottom > 0.0f);
    bottom -= height + kRowGap;
  }
}

std::vector<std::string> UIChatPopup::lineMarkup() const {
  std::vector<std::string> out;
  for (const auto* text : mLines) out.push_back(text->text());
  return out;
}

std::vector<engine::ui::Text*> UIChatPopup::lineLabels() const { return {mLines.begin(), mLines.end()}; }

UIChatPopup& buildChatWindow(Node& root, GameSceneUIController& hud) {
  // The popup listens while its window is hidden, so it sits on a node of its own.
  Node& holder = kit::place(root, "Chat", {0, 0, 1280, 720});
  auto& popup = holder.addComponent<UIChatPopup>();
  Node& window = kit::place(holder, "ChatWindow", {96, 92, 460, 520});
  kit::panel(window, palette::panel, 22.0f, 2.0f, {1.0f, 0.8f, 0.3f, 0.5f});
  popup.chatPopUpRoot = &window;
  popup.hud = &hud;

  auto& addFriend = kit::button(window, "AddFriend", {18, 14, 220, 40}, palette::pass, localize(LKeys::ADDFRIEND),
                                18.0f, [&popup] { popup.AddRoomPeerAsFriend(); });
  kit::followLanguage(addFriend, LKeys::ADDFRIEND);
  // Hidden until refreshAddFriend() finds a peer to offer.
  addFriend.node().setActive(false);
  popup.addFriendButton = &addFriend.node();
  Node& conversation = kit::place(window, "Conversation", {18, 64, 424, 360});
  conversation.addComponent<engine::ui::ClipRect>();
  popup.chatWindowMessageLabel = &conversation;

  Node& frame = kit::place(window, "Input", {18, 440, 330, 60});
  kit::panel(frame, {0, 0, 0, 0.45f}, 18.0f, 1.5f, palette::panelEdge);
  Node& fieldNode = frame.createChild("Field");
  engine::ui::rectOf(fieldNode).stretch(16, 6, 16, 6);
  auto& field = fieldNode.addComponent<engine::ui::InputField>();
  auto makeText = [&fieldNode](const char* name, engine::Color color) -> engine::ui::Text& {
    Node& node = fieldNode.createChild(name);
    engine::ui::rectOf(node).stretch();
    auto& text = node.addComponent<engine::ui::Text>();
    text.setFontSize(20.0f);
    text.setColor(color);
    text.setWrap(false);
    // Typed text is shown literally, so a tag in the field stays visible as characters.
    text.setRichText(false);
    text.setAlignment(HorizontalAlign::Left, VerticalAlign::Middle);
    text.setRaycastTarget(false);
    return text;
  };
  auto& placeholder = makeText("Placeholder", {1, 1, 1, 0.4f});
  placeholder.setText(localize(LKeys::ENTERCHATTEXT));
  placeholder.node().addComponent<localization::UILocalizedText>(LKeys::ENTERCHATTEXT);
  field.setTextComponent(&makeText("Text", palette::paper));
  field.setPlaceholder(&placeholder);
  field.setCharacterLimit(online::kMaxChatTextLength);
  // The Enter path and the Send button both end in SubmitMessage. The callbacks hold a reference
  // to the popup, which works because these widgets sit beneath the popup's own node.
  field.onSubmit.subscribe([&popup](const std::string& typed) { popup.SubmitMessage(typed); });
  popup.inputField = &field;

  kit::button(window, "Send", {358, 440, 84, 60}, palette::calm, "\xE2\x9E\xA4", 26.0f,
              [&popup] { popup.SubmitMessage(popup.inputField->text()); });
  kit::TableButton& close = kit::button(window, "Close", {410, -14, 44, 44}, palette::knock, "\xC3\x97", 26.0f,
                                        [&popup] { popup.hideChatWindow(); });
  popup.closePanelButton = &close.node();
  window.setActive(false);
  // Showing and hiding go through the HUD when there is one, so it needs the window in this slot.
  hud.windows[size_t(UIWindows::ChatWindow)] = &window;
  hud.chatPopup = &popup;

  // The chat button opens the window; its marker tells of a line not yet seen.
  if (Node* button = hud.mChatButton) {
    // Unlike the widgets above, this button hangs on the HUD's node while referring to the popup,
    // so it must not outlive the popup.
    kit::button(*button, "Open", {0, 0, 58, 58}, palette::pass, "\xE2\x80\xA6", 28.0f,
                [&popup] { popup.showChatWindow(); });
    Node& marker = kit::place(*button, "NewMessage", {40, -4, 22, 22});
    // Lets a click on the marker through to the button it partly covers.
    kit::panel(marker, palette::knock, 11.0f, 2.0f, palette::paper).setRaycastTarget(false);
    marker.setActive(false);
    popup.messageNotificationIcon = &marker;
  }
  return popup;
}

}  // namespace scenes
