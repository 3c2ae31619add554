/*
 * Builds and runs a layer that outlives scene changes and carries notices, friend requests,
 * challenges, a message box and the menu's friends, share and invite buttons. buildSocialOverlay
 * lays out the nodes, stores pointers to them in the overlay and gives the Facebook manager its
 * callbacks. Events from the chat manager land in queues: showNotice and nextNotice play the
 * notices one after another on a timer, while showPanels shows the head of a request queue until
 * the player answers. update() retries a missed subscription, decides whether the menu buttons may
 * be seen and brings up challenges held back during a game.
 */
#include "scenes/SocialOverlay.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/Clipboard.h"
#include "engine/render/Canvas.h"
#include "engine/render/RichText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiServices.h"
#include "frontend/config/ConfigFile.h"
#include "frontend/config/GameSkins.h"
#include "frontend/intro/UIAchievementsPanel.h"
#include "frontend/ui/Dialog.h"
#include "frontend/ui/DialogBox.h"
#include "frontend/ui/UIController.h"
#include "frontend/ui/UILocalizedText.h"
#include "scenes/SceneServices.h"
#include "scenes/Scenes.h"
#include "scenes/UIFacebookInvitePanel.h"
#include "scenes/UIFriendsPanel.h"
#include "scenes/UiKit.h"
#include "services/BackendManager.h"
#include "services/FacebookManager.h"
#include "services/Game.h"
#include "services/GameConsts.h"
#include "services/PlayerPreference.h"
#include "services/ServiceHooks.h"

namespace scenes {

using engine::Node;
using engine::render::HorizontalAlign;
using game::GameConsts;
using localization::LKeys;
namespace palette = kit::palette;

std::string shareGameSubject(const game::config::GameData& data) {
  std::string subject = "Check out ";
  return subject.append(data.gameTitle);
}

// The text for the clipboard branch of ShareGame, with one store address to a line. The address
// labelled Android is appShareURL, the same one connectSocialNetwork hands to the Facebook
// manager.
std::string shareGameText(const game::config::GameData& data) {
  std::string text = "Hi, \nCheckout this new cool game, ";
  text.append(data.gameTitle).append(".\n\nYou can download the game from here: \n\nAndroid: ");
  text.append(data.appShareURL()).append("\niOS: ").append(data.iosShareURL());
  text.append("\nMac OS: ").append(data.macShareURL()).append("\nWindows: ").append(data.windowsURL());
  return text.append("\n\nThanks!");
}

// A chat set on the overlay takes precedence over the global instance. The result can be null, so
// callers test it, and it is looked up afresh on each call instead of being kept.
online::ChatManager* SocialOverlay::manager() const { return chat ? chat : online::ChatManager::instance; }

// Fills only the hooks that are still empty, so an atTable or joinTable assigned beforehand is
// kept.
void SocialOverlay::start() {
  if (!atTable) {
    atTable = [this] { return world().scenes().findScene(kGameSceneName) != nullptr; };
  }
  if (!joinTable) {
    joinTable = [this](const online::Challenge& challenge) {
      // The mode, room code and bet are written to the shared GameConsts before the load is
      // queued, so they are in place by the time loadGameTable runs.
      GameConsts::PLAY_MODE = game::PlayMode::PlayWithFriends;
      GameConsts::PVT_TABLE_MODE = game::PvtTableMode::Join;
      GameConsts::PVT_ROOM_CODE = challenge.roomName;
      // A friend's table is joined whatever the balance.
      GameConsts::PLAYER_BET_AMOUNT = GameConsts::PWFbetAmount();
      engine::World& w = world();
      // Queued through invoke and not called directly, so AcceptGameRequest returns before the
      // table starts to load. The lambda holds the world, not this overlay.
      invoke("joinChallenge", 0.0, [&w] { loadGameTable(w); });
    };
  }
  subscribe();
}

// The event handlers capture this, so they must be taken off a manager that outlives the layer.
// mSubscribed is a bare pointer; mSubscribedNode tells whether the manager still exists, and if it
// went first there is nothing left to unsubscribe from.
void SocialOverlay::onDestroy() {
  cancelInvoke();
  if (mSubscribed && mSubscribedNode.get()) {
    mSubscribed->onGameNotificationEvent.unsubscribe(mNoticeToken);
    mSubscribed->onFriendRequestEvent.unsubscribe(mFriendToken);
    mSubscribed->onGameRequestEvent.unsubscribe(mGameToken);
    mSubscribed->onChallengeAnswered.unsubscribe(mAnswerToken);
  }
}

// Called from start() and then from each update() until a manager turns up, since the layer may be
// running before the chat manager exists. The second test in the guard keeps one manager from
// being subscribed to twice.
void SocialOverlay::subscribe() {
  online::ChatManager* m = manager();
  if (!m || m == mSubscribed) return;
  mSubscribed = m;
  mSubscribedNode = engine::refTo(m->node());
  mNoticeToken = m->onGameNotificationEvent.subscribe([this](const std::string& text) { showNotice(text); });
  mFriendToken = m->onFriendRequestEvent.subscribe([this](const online::FriendRequest& request) {
    // Requests queue in order of arrival and showPanels reads the front, so a new one doesn't
    // replace the request the player is looking at.
    mFriendRequests.push_back(request);
    showPanels();
  });
  mGameToken = m->onGameRequestEvent.subscribe([this](const online::Challenge& challenge) {
    mChallenges.push_back(challenge);
    showPanels();
  });
  mAnswerToken = m->onChallengeAnswered.subscribe([this](const std::string& friendID, bool accepted) {
    if (accepted) return;  // the friend's own notice says it is coming
    // The friend is looked up when the answer arrives. For a friend called Anna the notice reads
    // title, ": ", "Anna ", message; for an id that isn't found the name is left out and the title
    // and message remain.
    const online::BackendFriendData* found = manager() ? manager()->findFriend(friendID) : nullptr;
    std::string notice = localize(LKeys::CHALLENGEDECLINE);
    notice.append(": ");
    if (found) notice.append(found->backendName).append(" ");
    showNotice(notice.append(localize(LKeys::CHALLENGEDECLINEMSG)));
  });
}

void SocialOverlay::update() {
  if (!mSubscribed) subscribe();
  if (menuShelf) {
    online::ChatManager* m = manager();
    // Both conditions are needed: uiScreen has to name the main menu, and the table scene must not
    // be loaded.
    const bool onMenu = game::Game::uiScreen == game::UIScreens::MainMenuScreen && !(atTable && atTable());
    // Under this layer's own windows the shelves would lie above their dimming.
    const bool ownWindow = (friendsWindow && friendsWindow->node().parent()->activeSelf()) ||
                           (inviteWindow && inviteWindow->node().parent()->activeSelf()) ||
                           (messagePanel && messagePanel->activeSelf());
    const bool shown = onMenu && m && m->isConnected() && !menuCovered() && !ownWindow;
    // setActive is called only when the state changes, not on every frame.
    if (menuShelf->activeSelf() != shown) menuShelf->setActive(shown);
    if (inviteShelf && inviteShelf->activeSelf() != shown) inviteShelf->setActive(shown);
    // Leaving the menu also closes this layer's windows. The layer persists across scenes, so they
    // would otherwise stay open over the table.
    if (!onMenu && inviteWindow && inviteWindow->node().parent()->activeSelf()) CloseInviteWindow();
    if (!onMenu && friendsWindow && friendsWindow->node().parent()->activeSelf()) CloseFriendsWindow();
  }
  // A challenge kept during a game comes up on the menu.
  if (!mChallenges.empty() && gameRequestPanel && !gameRequestPanel->activeSelf()) showPanels();
}

// --- notices --------------------------------------------------------------------

void SocialOverlay::showNotice(const std::string& text) {
  // Empty text is dropped. When the queue is full the oldest waiting notice gives way to the new
  // one; the notice on screen has already left the queue and doesn't count towards kMaxNotices.
  if (text.empty()) return;
  if (mNotices.size() >= kMaxNotices) mNotices.pop_front();
  mNotices.push_back(text);
  // With a notice showing or waiting, a timer is already pending and will reach the new entry.
  // Starting a second chain here would cut notices short.
  if (!mShowingNotice) nextNotice();
}

// One step of the notice chain: it shows the front notice and schedules itself again. The chain
// ends when it finds the queue empty, which hides the banner and clears mShowingNotice so that the
// next showNotice can start it anew.
void SocialOverlay::nextNotice() {
  if (mNotices.empty()) {
    mShowingNotice = false;
    if (noticeBanner) noticeBanner->setActive(false);
    return;
  }
  // Set before the achievement check, so a notice that is only waiting also counts as a running
  // chain.
  mShowingNotice = true;
  // The achievement banner takes the same place: the notice waits for it.
  if (game::frontend::UIAchievementsNotification::anyShowing()) {
    // The notice stays at the front of the queue during the wait and is taken off only once its
    // text is on the banner.
    if (noticeBanner) noticeBanner->setActive(false);
    invoke("nextNotice", kNoticeWaitSeconds, [this] { nextNotice(); });
    return;
  }
  if (noticeText) noticeText->setText(mNotices.front());
  mNotices.pop_front();
  if (noticeBanner) noticeBanner->setActive(true);
  invoke("nextNotice", kNoticeSeconds, [this] { nextNotice(); });
}

// --- request panels ------------------------------------------------------------------

void SocialOverlay::showPanels() {
  const bool friendShown = !mFriendRequests.empty();
  if (friendRequestPanel) friendRequestPanel->setActive(friendShown);
  if (friendShown && friendRequestText) {
    // The name is escaped so that markup characters in it show as plain characters and don't
    // format the label.
    friendRequestText->setText(engine::render::escapeRichText(mFriendRequests.front().senderName) + " " +
                               localize(LKeys::FRIENDREQUESTMSG));
  }
  // One panel at a time; a challenge waits for the table to be left.
  const bool gameShown = !friendShown && !mChallenges.empty() && !(atTable && atTable());
  if (gameRequestPanel) gameRequestPanel->setActive(gameShown);
  if (gameShown && gameRequestText) {
    gameRequestText->setText(engine::render::escapeRichText(mChallenges.front().senderName) + " " +
                             localize(LKeys::SENTGAMECHALLENGE));
  }
}

// Gives the request only while its panel is active; one that is queued but not on screen yields
// nullopt.
std::optional<online::FriendRequest> SocialOverlay::shownFriendRequest() const {
  if (mFriendRequests.empty() || !friendRequestPanel || !friendRequestPanel->activeSelf()) return std::nullopt;
  return mFriendRequests.front();
}

// A challenge held back by a game or by a friend request yields nullopt, although it is in the
// queue.
std::optional<online::Challenge> SocialOverlay::shownGameRequest() const {
  if (mChallenges.empty() || !gameRequestPanel || !gameRequestPanel->activeSelf()) return std::nullopt;
  return mChallenges.front();
}

void SocialOverlay::AcceptFriendRequest() {
  if (mFriendRequests.empty()) return;
  // A copy, because pop_front destroys the element that front() refers to. The entry leaves the
  // queue before the answer is sent, and showPanels then moves on to the next one or hides the
  // panel.
  const auto request = mFriendRequests.front();
  mFriendRequests.pop_front();
  if (auto* m = manager()) m->answerFriendRequest(request, true);
  showPanels();
}

void SocialOverlay::RejectFriendRequest() {
  if (mFriendRequests.empty()) return;
  const auto request = mFriendRequests.front();
  mFriendRequests.pop_front();
  if (auto* m = manager()) m->answerFriendRequest(request, false);
  showPanels();
}

void SocialOverlay::AcceptGameRequest() {
  if (mChallenges.empty()) return;
  const auto challenge = mChallenges.front();
  mChallenges.pop_front();
  if (auto* m = manager()) m->answerChallenge(challenge, true);
  showPanels();
  // Joining comes last, after the answer has been sent and the panel updated. It works on the
  // local copy, since the queue no longer holds the challenge.
  if (joinTable) joinTable(challenge);
}

void SocialOverlay::RejectGameRequest() {
  if (mChallenges.empty()) return;
  const auto challenge = mChallenges.front();
  mChallenges.pop_front();
  if (auto* m = manager()) m->answerChallenge(challenge, false);
  showPanels();
}

// --- the menu's buttons ----------------------------------------------------------

// A window or a dialog of the menu is open: this layer lies above them, so
// its buttons make way.
bool SocialOverlay::menuCovered() const {
  // The dialog box is tested by its two screens, the dialog and the loading one; either being
  // visible is enough.
  if (game::frontend::Dialog* dialog = game::frontend::DialogBox::messageBox()) {
    for (const auto& layer : {dialog->dialogScreen, dialog->loadingScreen})
      if (const Node* n = layer.get(); n && n->activeInHierarchy()) return true;
  }
  // The controller is searched for once and then cached. The node reference goes empty when the
  // menu's scene is unloaded; the bare pointer is then dropped and the search runs again, so a
  // stale controller isn't called.
  if (!mMenuControllerNode.get()) {
    mMenuController = nullptr;
    engine::Scene* intro = world().scenes().findScene(kIntroSceneName);
    if (!intro) return false;
    for (Node* root : intro->roots()) {
      if (auto* ui = root->getComponentInChildren<game::frontend::UIController>()) {
        mMenuController = ui;
        mMenuControllerNode = engine::refTo(ui->node());
        break;
      }
    }
  }
  return mMenuController && mMenuControllerNode.get() && mMenuController->IsAnyWindowOpen();
}

// The window component sits on a child node. Its parent is the node switched on and off, and the
// one update() tests to see whether the window is open.
void SocialOverlay::ShowFriendsWindow() {
  if (friendsWindow) friendsWindow->node().parent()->setActive(true);
}

void SocialOverlay::CloseFriendsWindow() {
  if (friendsWindow) friendsWindow->node().parent()->setActive(false);
}

void SocialOverlay::ShowInviteWindow() {
  if (inviteWindow) inviteWindow->node().parent()->setActive(true);
}

void SocialOverlay::CloseInviteWindow() {
  if (inviteWindow) inviteWindow->node().parent()->setActive(false);
}

// Three cases: a player logged in through Facebook gets this layer's picker, any other player is
// passed to the manager, and without a manager the layer asks its own question. The first needs
// both a live login and Facebook as the stored login type.
void SocialOverlay::InviteToPlayGames() {
  game::FacebookManager* fb = game::FacebookManager::instance;
  if (fb && fb->isLoggedIn() && game::PlayerPreference::loginType() == game::LoginType::Facebook) {
    // The desktop's own picker of friends for the network's app request.
    ShowInviteWindow();
    return;
  }
  if (fb) {
    fb->InviteToPlayGames();  // asks to switch (SWITCHTOFB)
    return;
  }
  // Either answer leaves things as they are: the switch is the menu's own button.
  showMessage(localize(LKeys::ALERT), localize(LKeys::SWITCHTOFB), {}, true);
}

// With choice set, the panel offers Switch and Cancel in place of OK. There is one panel, so a
// second call replaces the title, the text and the stored callback of the first. The callback may
// be empty.
void SocialOverlay::showMessage(const std::string& title, const std::string& body, std::function<void()> closed,
                                bool choice) {
  mMessageClosed = std::move(closed);
  if (messageOk) messageOk->setActive(!choice);
  if (messageSwitch) messageSwitch->setActive(choice);
  if (messageCancel) messageCancel->setActive(choice);
  if (messageTitle) messageTitle->setText(title);
  if (messageBody) messageBody->setText(body);
  if (messagePanel) messagePanel->setActive(true);
}

// All three buttons end here, so the callback can't tell which was pressed. The panel is hidden
// and the callback taken out of the member before it runs; a callback that opens another message
// therefore leaves that message visible with its own callback intact.
void SocialOverlay::closeMessage() {
  if (messagePanel) messagePanel->setActive(false);
  if (auto closed = std::move(mMessageClosed)) closed();
}

void SocialOverlay::ShareGame() {
  if (!game::Game::isConnectedToInternet()) {
    game::frontend::DialogBox::Show(localize(LKeys::NONET), localize(LKeys::CHECKCONNECTION), localize(LKeys::OK),
                                    nullptr);
    return;
  }
  game::FacebookManager* fb = game::FacebookManager::instance;
  if (fb && fb->isLoggedIn() && game::PlayerPreference::loginType() == game::LoginType::Facebook) {
    // The share may finish after this layer is gone, so the callback holds a reference it can
    // test. The event and the achievement are recorded either way; only the notice needs the
    // overlay.
    auto self = engine::refTo(*this);
    fb->Share([self](bool success) {
      if (!success) return;  // the manager has told the player
      if (auto* backend = game::BackendManager::instance) backend->LogEvent(game::GameEvents::FBShareGame);
      game::ServiceHooks::get().incrementAchievement("shareonfacebook", 1);
      if (SocialOverlay* overlay = self.get()) overlay->showNotice(localize(LKeys::GAMESHARED));
    });
    return;
  }
  if (game::BackendManager::instance) game::BackendManager::instance->LogEvent(game::GameEvents::ShareGame);
  engine::Clipboard* clipboard = engine::ui::clipboard();
  if (!clipboard) return;
  // Reading the configuration can throw ConfigError. In that case nothing is copied, and the
  // notice saying so is skipped.
  try {
    clipboard->setText(shareGameText(game::config::GameSkinData::gameSkin().currentGameData()));
  } catch (const game::config::ConfigError&) {
    return;  // a broken configuration was reported at start
  }
  showNotice(localize(LKeys::SHARETEXTCOPIED));
}

// --- the layer -----------------------------------------------------------------------

namespace {

// Makes one hidden panel with a title, a body and two buttons, used for both friend requests and
// challenges. The body label is handed back through the reference parameter so that showPanels can
// fill it. The buttons are centred in the 620 width: 110 + 190 + 20 + 190 leaves 110 on the right.
Node& requestPanel(Node& root, const char* name, LKeys title, engine::ui::Text*& body, std::function<void()> accept,
                   std::function<void()> reject) {
  Node& panel = kit::placeAt(root, name, {640, 600}, {620, 190});
  kit::panel(panel, palette::panel, 24.0f, 2.0f, {1.0f, 0.8f, 0.3f, 0.6f});
  // The text is set once here, and followLanguage ties the label to its key so that it changes
  // with the language.
  localization::followLanguage(kit::labelAt(panel, "Title", {0, 12, 620, 40}, localize(title), 26.0f, palette::gold,
                                            HorizontalAlign::Center, true),
                               title);
  body = &kit::labelAt(panel, "Body", {24, 54, 572, 56}, "", 21.0f, palette::paper);
  kit::followLanguage(kit::button(panel, "Accept", {110, 120, 190, 54}, palette::calm, localize(LKeys::ACCEPT), 22.0f,
                                  std::move(accept)),
                      LKeys::ACCEPT);
  kit::followLanguage(kit::button(panel, "Reject", {320, 120, 190, 54}, palette::knock, localize(LKeys::REJECT), 22.0f,
                                  std::move(reject)),
                      LKeys::REJECT);
  panel.setActive(false);
  return panel;
}

}  // namespace

namespace {

// The social network's manager shows its dialogs and notices on this layer
// and takes the screen's picture and the configuration's names from here.
void connectSocialNetwork(SocialOverlay& overlay) {
  // The callbacks are set once, while the layer is being built, so the manager has to exist by
  // then; otherwise this does nothing.
  game::FacebookManager* fb = game::FacebookManager::instance;
  if (!fb) return;
  game::SocialUi& ui = fb->ui;
  // Above this layer's windows (the invite window), on every screen; nothing once the layer is gone.
  auto layer = engine::refTo(overlay);
  // The third string is ignored, because the message panel has its own localized OK button.
  ui.showDialog = [layer](const std::string& title, const std::string& body, const std::string&,
                          game::SocialUi::Closed closed) {
    if (SocialOverlay* shown = layer.get()) shown->showMessage(title, body, std::move(closed));
  };
  // Both trailing strings are ignored in favour of the panel's Switch and Cancel. The empty
  // callback means that either button just closes the panel.
  ui.showChoice = [layer](const std::string& title, const std::string& body, const std::string&, const std::string&) {
    if (SocialOverlay* shown = layer.get()) shown->showMessage(title, body, {}, true);
  };
  ui.showNotice = [layer](const std::string& text) {
    if (SocialOverlay* shown = layer.get()) shown->showNotice(text);
  };
  // An empty string stands for a capture that gave no frame.
  ui.captureScreenPng = [] {
    engine::render::SurfacePtr frame = engine::ui::captureScreen();
    return frame ? engine::render::encodeRgbPng(*frame) : std::string();
  };
  // These two getters read the configuration at the time of the call and catch ConfigError, so a
  // broken configuration gives the manager a fallback title or an empty address and not an
  // exception.
  ui.productName = [] {
    try {
      return game::config::GameSkinData::gameSkin().currentGameData().gameTitle;
    } catch (const game::config::ConfigError&) {
      return std::string("Gin Rummy");
    }
  };
  ui.appShareURL = [] {
    try {
      return game::config::GameSkinData::gameSkin().currentGameData().appShareURL();
    } catch (const game::config::ConfigError&) {
      return std::string();
    }
  };
}

}  // namespace

SocialOverlay& buildSocialOverlay(engine::World& world) {
  Node& root = world.createNode("SocialOverlay");
  // Persistent, so queued notices and requests survive the change between menu and table.
  root.setPersistent();
  root.addComponent<engine::render::Canvas>().setSortOrder(40);
  auto& rect = root.addComponent<engine::ui::RectTransform>();
  rect.setPivot({0.0f, 0.0f});
  rect.stretch();
  auto& overlay = root.addComponent<SocialOverlay>();

  Node& banner = kit::placeAt(root, "Notice", {640, 44}, {640, 56});
  // The banner takes no clicks, so what lies beneath it can still be pressed while a notice is up.
  kit::panel(banner, {0.05f, 0.08f, 0.10f, 0.92f}, 28.0f, 2.0f, {1.0f, 0.8f, 0.3f, 0.7f}).setRaycastTarget(false);
  overlay.noticeText = &kit::labelAt(banner, "Text", {20, 0, 600, 56}, "", 21.0f, palette::paper);
  // Notices can contain friends' names and are shown literally, which is why showNotice doesn't
  // escape its text as showPanels does.
  overlay.noticeText->setRichText(false);
  banner.setActive(false);
  overlay.noticeBanner = &banner;

  // The handlers can hold the overlay by reference because the panels are children of the node
  // that owns it.
  overlay.friendRequestPanel = &requestPanel(
      root, "FriendRequestPanel", LKeys::FRIENDS, overlay.friendRequestText,
      [&overlay] { overlay.AcceptFriendRequest(); }, [&overlay] { overlay.RejectFriendRequest(); });
  overlay.gameRequestPanel = &requestPanel(
      root, "GameRequestPanel", LKeys::CHALLENGE, overlay.gameRequestText, [&overlay] { overlay.AcceptGameRequest(); },
      [&overlay] { overlay.RejectGameRequest(); });

  Node& shelf = kit::place(root, "MenuFriends", {24, 190, 112, 224});
  kit::panel(shelf, {0.03f, 0.07f, 0.06f, 0.62f}, 30.0f, 1.5f, {1, 1, 1, 0.12f}).setRaycastTarget(false);
  struct Icon {
    const char* name;
    const char* glyph;
    LKeys caption;
    std::function<void()> action;
  };
  const Icon icons[] = {{"Friends", "\u2665", LKeys::FRIENDS, [&overlay] { overlay.ShowFriendsWindow(); }},
                        {"Share", "\u2197", LKeys::SHARE, [&overlay] { overlay.ShareGame(); }}};
  for (size_t i = 0; i < std::size(icons); ++i) {
    // The two icons start at y 14 and 120. The second button ends at 184 and its caption runs from
    // 186 to 216, inside the shelf's height of 224.
    const float y = 14.0f + 106.0f * float(i);
    kit::button(shelf, std::string(icons[i].name) + "Button", {24, y, 64, 64}, {0.92f, 0.92f, 0.90f, 1.0f},
                icons[i].glyph, 32.0f, icons[i].action)
        .captionLabel()
        ->setColor(palette::ink);
    localization::followLanguage(kit::labelAt(shelf, std::string(icons[i].name) + "Caption", {0, y + 66, 112, 30},
                                              localize(icons[i].caption), 15.0f, palette::paper),
                                 icons[i].caption);
  }
  shelf.setActive(false);
  overlay.menuShelf = &shelf;
  UIFriendsPanel& friends = buildFriendsWindowNode(root, [&overlay] { overlay.CloseFriendsWindow(); });
  // Adapts showMessage to the four-argument form the panels expect, dropping the third string. The
  // friends and invite windows share it.
  auto message = [&overlay](const std::string& title, const std::string& body, const std::string&,
                            std::function<void()> closed) { overlay.showMessage(title, body, std::move(closed)); };
  friends.showDialog = message;
  overlay.friendsWindow = &friends;

  // A shelf of its own below the first, which ends at 190 + 224 = 414, ten units above this one.
  // update() shows and hides both together.
  Node& inviteShelf = kit::place(root, "MenuInvite", {24, 424, 112, 118});
  kit::panel(inviteShelf, {0.03f, 0.07f, 0.06f, 0.62f}, 30.0f, 1.5f, {1, 1, 1, 0.12f}).setRaycastTarget(false);
  kit::button(inviteShelf, "InviteButton", {24, 14, 64, 64}, {0.92f, 0.92f, 0.90f, 1.0f}, "+", 34.0f,
              [&overlay] { overlay.InviteToPlayGames(); })
      .captionLabel()
      ->setColor(palette::ink);
  localization::followLanguage(
      kit::labelAt(inviteShelf, "Caption", {0, 80, 112, 30}, localize(LKeys::INVITE), 15.0f, palette::paper),
      LKeys::INVITE);
  inviteShelf.setActive(false);
  overlay.inviteShelf = &inviteShelf;
  UIFacebookInvitePanel& invite = buildFacebookInviteWindow(root, [&overlay] { overlay.CloseInviteWindow(); });
  invite.showDialog = message;
  overlay.inviteWindow = &invite;

  // Last, so it lies above the windows.
  Node& panel = kit::placeAt(root, "Message", {640, 360}, {620, 260});
  kit::panel(panel, palette::panel, 24.0f, 2.0f, {1.0f, 0.8f, 0.3f, 0.7f});
  overlay.messageTitle =
      &kit::labelAt(panel, "Title", {0, 16, 620, 44}, "", 28.0f, palette::gold, HorizontalAlign::Center, true);
  overlay.messageBody = &kit::labelAt(panel, "Body", {30, 70, 560, 100}, "", 21.0f, palette::paper);
  // OK overlaps the place of Switch and Cancel, which is fine because showMessage activates either
  // OK or the other two, never all three.
  auto& ok = kit::button(panel, "OK", {220, 184, 180, 56}, palette::calm, localize(LKeys::OK), 22.0f,
                         [&overlay] { overlay.closeMessage(); });
  kit::followLanguage(ok, LKeys::OK);
  overlay.messageOk = &ok.node();
  auto& switchButton = kit::button(panel, "Switch", {110, 184, 190, 56}, palette::calm, localize(LKeys::SWITCH), 22.0f,
                                   [&overlay] { overlay.closeMessage(); });
  kit::followLanguage(switchButton, LKeys::SWITCH);
  overlay.messageSwitch = &switchButton.node();
  auto& cancel = kit::button(panel, "Cancel", {320, 184, 190, 56}, palette::knock, localize(LKeys::CANCEL), 22.0f,
                             [&overlay] { overlay.closeMessage(); });
  kit::followLanguage(cancel, LKeys::CANCEL);
  overlay.messageCancel = &cancel.node();
  panel.setActive(false);
  overlay.messagePanel = &panel;
  // Done last, when the message panel and the notice banner that the callbacks use are in place.
  connectSocialNetwork(overlay);
  return overlay;
}

}  // namespace scenes
