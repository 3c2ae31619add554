/*
 * Loads the player's friends through the chat manager, shows them as rows with picture and
 * presence, and on the game screen lets the player invite one to a waiting private table. Enabling
 * subscribes to the manager's state changes and schedules the fetch; the answer becomes `items`,
 * whose elements the rows point to directly, so rows must let go before those records are
 * destroyed. Later state changes update the records in place and redraw. mRequest drops outdated
 * friend lists and mGeneration outdated pictures. The general builder makes the window; the
 * game-screen builder adds dialogs, the room to invite to and the HUD entry.
 */
#include "scenes/UIFriendsPanel.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/net/RoomClient.h"
#include "engine/ui/RectTransform.h"
#include "frontend/ui/UILocalizedText.h"
#include "online/ChatManager.h"
#include "online/RelayManager.h"
#include "scenes/GameSceneUIController.h"
#include "scenes/SceneServices.h"
#include "scenes/SocialPictures.h"
#include "scenes/TableDialogs.h"
#include "services/BackendManager.h"
#include "services/FacebookManager.h"
#include "services/GameConsts.h"
#include "services/ServiceHooks.h"

namespace scenes {

using engine::Node;
using engine::render::HorizontalAlign;
using game::GameConsts;
using localization::LKeys;
namespace palette = kit::palette;

namespace {

constexpr float kRowHeight = 84.0f;

}  // namespace

// --- a row -----------------------------------------------------------------------------

void UIFriendItem::setItem(FriendItem* item) {
  // Outdates any picture or id lookup still running for the row's previous friend, also when the
  // row is being emptied.
  ++mGeneration;
  mItem = item;
  if (!item) return;
  // The invented name, such as Player_417, is written into the record, so it stays the same when
  // the row is bound again, and ChallengeFriend sends that same name.
  if (item->name.empty()) item->name = "Player_" + std::to_string(engine::Random::shared().range(100, 999));
  if (nameLabel) nameLabel->setText(item->name);
  if (statusIcon && panel) statusIcon->setColor(item->isOnline ? panel->onlineColor : panel->offlineColor);
  if (challengeButton && panel) {
    Node& button = challengeButton->node();
    button.setActive(panel->onGameScreen);
    // An invitation already sent takes precedence over presence: the button stays disabled even if
    // the friend goes offline and comes back.
    if (item->invited) {
      challengeButton->setCaption(localize(LKeys::INVITESENT));
      challengeButton->setInteractable(false);
    } else {
      challengeButton->setCaption(localize(item->isOnline ? LKeys::INVITE : LKeys::OFFLINE));
      // Being online is not enough: with no table waiting the caption still reads INVITE, but the
      // button cannot be pressed.
      challengeButton->setInteractable(item->isOnline && panel->waitingTable().has_value());
    }
  }
  showPicture();
}

// After this rows() skips the row, ChallengeFriend does nothing, and late callbacks return before
// touching a record that may be gone.
void UIFriendItem::forget() {
  ++mGeneration;
  mItem = nullptr;
}

void UIFriendItem::showGuestAvatar(int position) {
  if (loader) loader->setActive(false);
  if (!avatar || !panel || !panel->guestAvatar) return;
  auto texture = panel->guestAvatar(position);
  avatar->setTexture(texture);
  // With no texture for the position the image turns fully transparent.
  avatar->setColor({1, 1, 1, texture ? 1.0f : 0.0f});
}

// Also undoes the alpha 0 that showPicture sets while a download runs.
void UIFriendItem::showTexture(const engine::render::TexturePtr& texture) {
  if (loader) loader->setActive(false);
  if (!avatar) return;
  avatar->setTexture(texture);
  avatar->setColor({1, 1, 1, 1});
}

// Needs a bound record. Tries in order a guest avatar when pictureURL is not a downloadable
// address, the texture already kept in the record, then a download. With 10 guest avatars the
// random limit is 9; with one or none it is held at 1.
void UIFriendItem::showPicture() {
  const std::string& url = mItem->pictureURL;
  // Never the last guest picture at random.
  const int randomLimit = std::max(1, panel ? panel->guestAvatarCount - 1 : 1);
  if (!game::isDownloadableAddress(url)) {
    // The field may carry an avatar number instead of an address: "3" picks position 3, while an
    // empty text gives -1 and so a random avatar.
    const int number = url.empty() ? -1 : game::integerOr0(url);
    showGuestAvatar(number >= 0 ? number : engine::Random::shared().range(0, randomLimit));
    return;
  }
  if (mItem->profileSprite) {
    showTexture(mItem->profileSprite);
    return;
  }
  // Hides the reused row's former picture until the new one arrives.
  if (avatar) avatar->setColor({1, 1, 1, 0});
  if (loader) loader->setActive(true);
  if (!panel || !panel->fetchPicture) return;
  const std::uint64_t generation = mGeneration;
  FriendItem* record = mItem;
  auto self = engine::refTo(*this);
  panel->fetchPicture(url, [self, generation, record](engine::render::TexturePtr texture) {
    UIFriendItem* row = self.get();
    // A row reused or a window closed since: the record may be gone.
    if (!row || row->mGeneration != generation) return;
    // The generation still matches here, so mItem is the record this download was for and the
    // fallback can start from it.
    if (!texture) return row->socialFallback();
    record->profileSprite = texture;
    row->showTexture(texture);
  });
}

// Once more, through the friend's public social-network id; a failure
// keeps the loading indicator.
void UIFriendItem::socialFallback() {
  if (!mItem || !panel || !panel->fetchPicture || !panel->socialPictureURL) return;
  // readSocialId replaces the backend lookup when set. Otherwise the id comes from the
  // "facebookID" entry of the friend's title data, and without a backend the attempt ends.
  auto read = panel->readSocialId;
  if (!read) {
    auto* backend = game::BackendManager::instance;
    if (!backend) return;
    read = [backend](const std::string& id, std::function<void(bool, const std::string&)> done) {
      backend->GetPlayerTitleData(id, "facebookID", std::move(done));
    };
  }
  // Two waits follow, the id lookup and the download, and either can outlast this binding. Both
  // callbacks compare with this same number before they use the record pointer.
  const std::uint64_t generation = mGeneration;
  FriendItem* record = mItem;
  auto self = engine::refTo(*this);
  read(record->backendID, [self, generation, record](bool found, const std::string& id) {
    UIFriendItem* row = self.get();
    if (!found || id.empty() || !row || row->mGeneration != generation) return;
    record->facebookID = id;
    UIFriendsPanel* p = row->panel;
    const std::string url = p->socialPictureURL(id);
    if (url.empty()) return;
    p->fetchPicture(url, [self, generation, record](engine::render::TexturePtr texture) {
      UIFriendItem* again = self.get();
      // A second failure ends here without another fallback, so a picture that cannot be loaded
      // does not loop.
      if (!texture || !again || again->mGeneration != generation) return;
      record->profileSprite = texture;
      again->showTexture(texture);
    });
  });
}

void UIFriendItem::ChallengeFriend() {
  if (!mItem || mItem->invited || !panel) return;
  // The table is asked for afresh, since it may have filled or closed after the button was drawn.
  // invited is set only once the chat manager accepts, so a refused attempt leaves the button
  // usable.
  const auto room = panel->waitingTable();
  online::ChatManager* chat = panel->manager();
  if (!room || !chat || !chat->ChallengeFriend(mItem->backendID, mItem->name, *room)) return;
  mItem->invited = true;
  // Binding the same record again redraws the button as sent. It also raises the generation, so a
  // picture still loading is dropped and requested again.
  setItem(mItem);
}

// --- the window ---------------------------------------------------------------------------

online::ChatManager* UIFriendsPanel::manager() const { return chat ? chat : online::ChatManager::instance; }

// Gives the visible, bound rows in the order of the content's children; hidden rows and those that
// have let go of their record are left out.
std::vector<UIFriendItem*> UIFriendsPanel::rows() const {
  std::vector<UIFriendItem*> out;
  if (!list || !list->content()) return out;
  for (std::size_t i = 0; i < list->content()->childCount(); ++i) {
    Node* row = list->content()->child(i);
    if (!row->activeSelf()) continue;
    if (auto* item = row->getComponent<UIFriendItem>(); item && item->item()) out.push_back(item);
  }
  return out;
}

void UIFriendsPanel::onEnable() {
  online::ChatManager* m = manager();
  if (m) {
    // Remembered because manager() may give a different one by the time onDisable unsubscribes.
    mSubscribed = m;
    mSubscribedNode = engine::refTo(m->node());
    mStateToken = m->onStateChanged.subscribe([this] { refreshPresence(); });
  }
  open();
}

void UIFriendsPanel::onDisable() {
  // Stops a fetch that open() scheduled but that has not run yet; raising mRequest does the same
  // for the answer to one already sent.
  cancelInvoke();
  ++mRequest;
  // Rows let go of their records before the records go.
  if (list && list->content()) {
    for (Node* row : list->content()->children())
      if (auto* item = row->getComponent<UIFriendItem>()) item->forget();
  }
  items.clear();
  if (list) list->setItemCount(0);
  // The manager can be gone before this window, so the node reference is checked before the
  // pointer is used.
  if (mSubscribed && mSubscribedNode.get()) mSubscribed->onStateChanged.unsubscribe(mStateToken);
  mSubscribed = nullptr;
}

void UIFriendsPanel::open() {
  items.clear();
  if (list) list->setItemCount(0);
  // The hint shows on the game screen while no table is waiting, which is also when setItem keeps
  // the invite buttons disabled.
  if (challengeHint) {
    challengeHint->node().setActive(onGameScreen && !waitingTable());
  }
  // The fetch runs after a short delay, and the loading node appears with it, not here. Closing
  // the window first cancels it.
  invoke("fetchFriends", 0.1, [this] { fetch(); });
}

void UIFriendsPanel::close() {
  if (closeWindow) closeWindow();
}

void UIFriendsPanel::fetch() {
  if (loading) loading->setActive(true);
  online::ChatManager* m = manager();
  if (!m || !m->fetchFriends) return;  // nobody logged in: the loading stays until cancelled
  // On a new panel the first fetch is request 1, closing makes it 2 and the fetch after reopening
  // 3, so a late answer to request 1 is ignored.
  const std::uint64_t request = ++mRequest;
  auto self = engine::refTo(*this);
  m->fetchFriends([self, request](bool success, const std::vector<game::FriendEntry>& friends) {
    UIFriendsPanel* panel = self.get();
    if (!panel || panel->mRequest != request) return;
    panel->onFriends(success, friends);
  });
}

void UIFriendsPanel::onFriends(bool success, const std::vector<game::FriendEntry>& friends) {
  if (loading) loading->setActive(false);
  // An empty list and a failed request both end in a dialog whose dismissal closes the window;
  // only the text differs.
  if (!success || friends.empty()) {
    if (showDialog) {
      showDialog(localize(LKeys::ALERT), localize(success ? LKeys::NOFRIENDS : LKeys::GETFRIENDLISTFAILED),
                 localize(LKeys::OK), [this] { close(); });
    }
    return;
  }
  online::ChatManager* m = manager();
  items.clear();
  for (const auto& entry : friends) {
    FriendItem item;
    item.name = entry.displayName;
    item.backendID = entry.backendID;
    item.pictureURL = entry.avatarURL;
    // Presence comes from the chat manager, not from the friend entry; a friend it does not know
    // counts as offline.
    const online::BackendFriendData* known = m ? m->findFriend(entry.backendID) : nullptr;
    item.isOnline = known && known->isOnline;
    items.push_back(std::move(item));
  }
  // Comes after the loop, since binding takes addresses inside items and a later push_back could
  // move them.
  if (list) list->setItemCount(items.size());
}

// Changes the records in place, so the rows' pointers stay valid; the set of friends changes only
// with a new fetch. The refresh is what brings captions, status colours and the invite buttons up
// to date.
void UIFriendsPanel::refreshPresence() {
  online::ChatManager* m = manager();
  for (FriendItem& item : items) {
    const online::BackendFriendData* known = m ? m->findFriend(item.backendID) : nullptr;
    item.isOnline = known && known->isOnline;
  }
  if (challengeHint) challengeHint->node().setActive(onGameScreen && !waitingTable());
  if (list) list->refresh();
}

// --- the builder ------------------------------------------------------------------------------

namespace {

// Builds an unbound row for the list; name, picture and button state come with setItem.
Node& friendRow(Node& content, UIFriendsPanel& panel) {
  Node& row = kit::place(content, "Friend", {0, 0, 560, kRowHeight});
  kit::panel(row, {1, 1, 1, 0.06f}, 16.0f).setRaycastTarget(false);
  auto& item = row.addComponent<UIFriendItem>();
  item.panel = &panel;
  Node& ring = kit::placeAt(row, "AvatarRing", {48, kRowHeight / 2}, {66, 66});
  kit::panel(ring, {0.35f, 0.45f, 0.5f, 1}, 33.0f).setRaycastTarget(false);
  Node& avatar = kit::place(ring, "Avatar", {3, 3, 60, 60});
  item.avatar = &avatar.addComponent<engine::ui::Image>();
  item.avatar->setPreserveAspect(true);
  item.avatar->setRaycastTarget(false);
  Node& loader = kit::place(ring, "Loader", {3, 3, 60, 60});
  kit::label(loader, "\u2026", 30.0f, palette::paper, HorizontalAlign::Center, true).setRaycastTarget(false);
  loader.setActive(false);
  item.loader = &loader;
  Node& status = kit::placeAt(row, "Status", {74, 66}, {18, 18});
  // Starts in the offline colour until setItem knows the friend's presence.
  item.statusIcon = &kit::panel(status, panel.offlineColor, 9.0f, 2.0f, palette::panel);
  item.statusIcon->setRaycastTarget(false);
  item.nameLabel =
      &kit::labelAt(row, "Name", {96, 0, 270, kRowHeight}, "", 22.0f, palette::paper, HorizontalAlign::Left, true);
  item.challengeButton = &kit::button(row, "Challenge", {380, 16, 164, 52}, palette::calm, localize(LKeys::INVITE),
                                      20.0f, [&item] { item.ChallengeFriend(); });
  return row;
}

}  // namespace

// Leaves onGameScreen, showDialog and challengeRoom to the caller. The returned component sits on
// the box, one level below the window node that is shown or hidden.
UIFriendsPanel& buildFriendsWindowNode(Node& root, std::function<void()> closeWindow) {
  Node& window = kit::place(root, "FriendsWindow", {0, 0, 1280, 720});
  kit::panel(window, {0, 0, 0, 0.6f});
  Node& box = kit::placeAt(window, "Box", {640, 360}, {620, 600});
  kit::panel(box, palette::panel, 26.0f, 2.0f, {1.0f, 0.8f, 0.3f, 0.5f});
  auto& panel = box.addComponent<UIFriendsPanel>();
  localization::followLanguage(kit::labelAt(box, "Title", {0, 14, 620, 50}, localize(LKeys::FRIENDS), 32.0f,
                                            palette::gold, HorizontalAlign::Center, true),
                               LKeys::FRIENDS);
  Node& listNode = kit::place(box, "List", {30, 74, 560, 400});
  kit::panel(listNode, {0, 0, 0, 0.2f}, 14.0f);
  auto& list = listNode.addComponent<engine::ui::ScrollList>();
  list.setRows(
      kRowHeight, 8.0f, [&panel](Node& content) -> Node& { return friendRow(content, panel); },
      [&panel](Node& row, std::size_t index) {
        // The row keeps this address, so items may change only after the rows have let go. An
        // index past the end is ignored.
        if (auto* item = row.getComponent<UIFriendItem>(); item && index < panel.items.size())
          item->setItem(&panel.items[index]);
      });
  panel.list = &list;
  Node& loading = kit::place(box, "Loading", {30, 74, 560, 400});
  localization::followLanguage(kit::label(loading, localize(LKeys::FETCHINGFRIENDS), 24.0f, palette::muted),
                               LKeys::FETCHINGFRIENDS);
  loading.setActive(false);
  panel.loading = &loading;
  auto& hint = kit::labelAt(box, "ChallengeHint", {30, 476, 560, 40}, localize(LKeys::CHALLENGEPRIVATETABLEONLY), 17.0f,
                            palette::muted);
  localization::followLanguage(hint, LKeys::CHALLENGEPRIVATETABLEONLY);
  hint.node().setActive(false);
  panel.challengeHint = &hint;
  // Closing also cancels a list that is still loading.
  kit::followLanguage(
      kit::button(box, "Close", {220, 524, 180, 56}, palette::knock, localize(LKeys::CLOSE), 22.0f, closeWindow),
      LKeys::CLOSE);
  // Moved only now, because the Close button above needs the function too and would receive an
  // empty one after the move.
  panel.closeWindow = std::move(closeWindow);
  panel.guestAvatar = [](int position) -> engine::render::TexturePtr {
    const std::vector<std::string> names = game::ServiceHooks::get().guestAvatarNames();
    SceneServices* s = services();
    // With 12 names positions 0 to 11 are valid; 12 or a negative one gives no texture, which
    // showGuestAvatar draws as transparent.
    if (!s || position < 0 || size_t(position) >= names.size()) return nullptr;
    return s->picture("avatars/" + names[size_t(position)] + ".png");
  };
  panel.guestAvatarCount = int(game::ServiceHooks::get().guestAvatarNames().size());
  panel.fetchPicture = socialPictureFetch();
  panel.socialPictureURL = [](const std::string& id) { return socialPictureURL(id, 100); };
  window.setActive(false);
  return panel;
}

UIFriendsPanel& buildFriendsWindow(Node& root, GameSceneUIController& hud) {
  UIFriendsPanel& panel = buildFriendsWindowNode(root, [&hud] { hud.CloseWindow(); });
  panel.onGameScreen = true;
  panel.showDialog = [](const std::string& title, const std::string& body, const std::string& button,
                        std::function<void()> closed) {
    // Without a dialogs instance nothing is shown and closed does not run, so the friends window
    // stays open.
    if (TableDialogs::instance) TableDialogs::instance->showMessage(title, body, button, std::move(closed));
  };
  panel.challengeRoom = []() -> std::optional<std::string> {
    const online::RelayManager* relay = online::RelayManager::instance;
    // Gives a room name only for a private table this player created whose game has not started.
    // The state is read at each call, so the answer follows the table.
    if (!relay || GameConsts::PLAY_MODE != game::PlayMode::PlayWithFriends ||
        GameConsts::PVT_TABLE_MODE != game::PvtTableMode::Create || relay->mGameStarted)
      return std::nullopt;
    const engine::net::RoomClient* room = relay->roomClient();
    // Exactly one player means the table still waits for its opponent; with two in the room there
    // is nothing left to invite to.
    if (!room || !room->inRoom() || room->players().size() != 1) return std::nullopt;
    return room->room().name;
  };
  // The HUD gets the outer window node, the box's parent, so that the dimmed background is shown
  // and hidden together with the box.
  hud.windows[size_t(UIWindows::FriendsWindow)] = panel.node().parent();
  return panel;
}

}  // namespace scenes
