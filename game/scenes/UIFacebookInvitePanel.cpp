/*
 * Turns the network's JSON answer into friend records, shows them in reusable list rows and passes
 * selections and invitations on through replaceable callbacks. Enabling the panel clears the old
 * records and asks for the list; the answer fills `items` before the list is told its size,
 * because rows hold raw pointers into that vector. Ticks live in the records, while the check
 * before sending reads the tokens back through selectedTokens. Picture and list answers may arrive
 * late, so two counters, mGeneration per row and mRequest per panel, tell callbacks whether their
 * request still counts.
 */
#include "scenes/UIFacebookInvitePanel.h"

#include <nlohmann/json.hpp>

#include "engine/core/Node.h"
#include "frontend/ui/UILocalizedText.h"
#include "scenes/SceneServices.h"
#include "scenes/SocialPictures.h"
#include "scenes/UiKit.h"
#include "services/FacebookManager.h"

namespace scenes {

using engine::Node;
using engine::render::HorizontalAlign;
using localization::LKeys;
namespace palette = kit::palette;

namespace {

constexpr float kRowHeight = 72.0f;
constexpr std::size_t kMaxNameBytes = 100;

// A key that is absent or holds something other than a string gives an empty string, where get
// would throw on a number. An "id" of 42 without quotes therefore reads as empty, and
// readInvitableFriends drops that row.
std::string textAt(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::vector<FacebookInviteItem> readInvitableFriends(const std::string& answerJson) {
  std::vector<FacebookInviteItem> items;
  // The last argument turns parse exceptions off: malformed text comes back as a discarded value
  // and ends as an empty list, like an answer without a "data" array.
  const auto answer = nlohmann::json::parse(answerJson, nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) return items;
  const auto data = answer.find("data");
  if (data == answer.end() || !data->is_array()) return items;
  for (const auto& row : *data) {
    if (!row.is_object()) continue;
    FacebookInviteItem item;
    item.friendName = textAt(row, "name").substr(0, kMaxNameBytes);
    item.inviteToken = textAt(row, "id");
    if (const auto picture = row.find("picture"); picture != row.end() && picture->is_object())
      if (const auto inner = picture->find("data"); inner != picture->end() && inner->is_object())
        item.pictureURL = textAt(*inner, "url");
    // A friend without an id cannot be invited, so the row is dropped; a missing name or picture
    // just leaves that field empty.
    if (item.inviteToken.empty()) continue;
    items.push_back(std::move(item));
  }
  return items;
}

// --- a row ------------------------------------------------------------------------------

void UIFacebookInviteItem::setItem(FacebookInviteItem* item) {
  // Bumped first, even for a null item, so a picture requested for the previous friend no longer
  // matches. A request made at generation 4 finds 5 after the next setItem and returns.
  ++mGeneration;
  mItem = item;
  if (!item) return;
  if (nameLabel) nameLabel->setText(item->friendName);
  if (tick) tick->setActive(item->selected);
  if (!picture) return;
  // The texture is kept in the record, not in the row, so a friend scrolled away and back needs no
  // second download.
  if (item->profileSprite) {
    picture->setTexture(item->profileSprite);
    picture->setColor({1, 1, 1, 1});
    if (loader) loader->setActive(false);
    return;
  }
  // Alpha 0 hides the previous friend's picture, which a reused row would otherwise still show.
  picture->setColor({1, 1, 1, 0});
  if (loader) loader->setActive(true);
  // Downloaded once; a failure keeps the loading indicator (no retry for invite rows).
  if (!panel || !panel->fetchPicture || !game::isDownloadableAddress(item->pictureURL)) return;
  auto self = engine::refTo(*this);
  const std::uint64_t generation = mGeneration;
  panel->fetchPicture(item->pictureURL, [self, generation, item](engine::render::TexturePtr texture) {
    UIFacebookInviteItem* row = self.get();
    // A row reused or a window closed since: the record may be gone.
    if (!row || row->mGeneration != generation) return;
    // A texture up to 8 pixels wide counts as a failed download: nothing is stored and the loader
    // stays.
    if (!texture || texture->width() <= 8) return;
    item->profileSprite = texture;
    row->picture->setTexture(texture);
    row->picture->setColor({1, 1, 1, 1});
    if (row->loader) row->loader->setActive(false);
  });
}

void UIFacebookInviteItem::forget() {
  ++mGeneration;
  mItem = nullptr;
}

void UIFacebookInviteItem::Toggle() {
  if (!mItem) return;
  // The record changes first and the tick is drawn from it; a tick kept in the widget alone would
  // be lost once the row is bound to another friend.
  mItem->selected = !mItem->selected;
  if (tick) tick->setActive(mItem->selected);
  if (panel && panel->onPlayerSelected) panel->onPlayerSelected(mItem->selected, mItem->inviteToken);
}

// --- the window ----------------------------------------------------------------------------

void UIFacebookInvitePanel::awake() {
  // Defaults fill only the callbacks left empty, so those set before awake stay. The manager is
  // looked up at call time, not here; without one the list request gets no answer and the loading
  // node stays visible.
  if (!getInvitableFriends) {
    getInvitableFriends = [](InvitableAnswer answer) {
      if (auto* fb = game::FacebookManager::instance) fb->GetInvitableFriends(std::move(answer));
    };
  }
  if (!onPlayerSelected) {
    onPlayerSelected = [](bool selected, const std::string& token) {
      if (auto* fb = game::FacebookManager::instance) fb->OnPlayerSelected(selected, token);
    };
  }
  if (!selectedTokens) {
    // The explicit return type matters: a deduced one would return a copy, leaving the caller with
    // a reference to a dead temporary. The static vector gives the case without a manager
    // something that outlives the call.
    selectedTokens = []() -> const std::vector<std::string>& {
      static const std::vector<std::string> none;
      return game::FacebookManager::instance ? game::FacebookManager::instance->friendsToInvite : none;
    };
  }
  if (!inviteSelected) {
    inviteSelected = [](std::function<void(bool)> done) {
      if (auto* fb = game::FacebookManager::instance) fb->InviteSelected(std::move(done));
    };
  }
  if (!inviteAll) {
    inviteAll = [](const std::vector<std::string>& ids) {
      if (auto* fb = game::FacebookManager::instance) fb->InviteAll(ids);
    };
  }
}

std::vector<UIFacebookInviteItem*> UIFacebookInvitePanel::rows() const {
  std::vector<UIFacebookInviteItem*> out;
  if (!list || !list->content()) return out;
  for (std::size_t i = 0; i < list->content()->childCount(); ++i) {
    Node* row = list->content()->child(i);
    if (!row->activeSelf()) continue;
    if (auto* item = row->getComponent<UIFacebookInviteItem>(); item && item->item()) out.push_back(item);
  }
  return out;
}

void UIFacebookInvitePanel::onEnable() {
  items.clear();
  invitableFriendsIDs.clear();
  if (list) list->setItemCount(0);
  if (loading) loading->setActive(true);
  // Opening, closing and reopening a new panel gives 1, 2 and 3: an answer to request 1 then finds
  // 3 and is ignored instead of filling the new list.
  const std::uint64_t request = ++mRequest;
  auto self = engine::refTo(*this);
  if (getInvitableFriends) {
    getInvitableFriends([self, request](bool success, const std::string& answer) {
      UIFacebookInvitePanel* panel = self.get();
      if (panel && panel->mRequest == request) panel->onAnswer(success, answer);
    });
  }
}

// Invalidates the list request and, through forget(), the picture requests too. The records
// themselves stay until the next onEnable.
void UIFacebookInvitePanel::onDisable() {
  ++mRequest;
  if (list && list->content()) {
    for (Node* row : list->content()->children())
      if (auto* item = row->getComponent<UIFacebookInviteItem>()) item->forget();
  }
}

void UIFacebookInvitePanel::onAnswer(bool success, const std::string& answer) {
  if (loading) loading->setActive(false);
  if (!success) return failed();
  items = readInvitableFriends(answer);
  for (const auto& item : items) invitableFriendsIDs.push_back(item.inviteToken);
  // Success without a usable row ends in the same dialog as an error.
  if (items.empty()) return failed();
  // Comes last, because binding a row reads items[index].
  if (list) list->setItemCount(items.size());
}

void UIFacebookInvitePanel::failed() {
  if (showDialog) {
    showDialog(localize(LKeys::ALERT), localize(LKeys::GETFRIENDLISTFAILED), localize(LKeys::OK), [this] { Close(); });
  }
}

// Works on the records, so friends scrolled out of view are covered too. Unticked ones are
// skipped, so onPlayerSelected hears of real changes alone; the refresh is needed because the
// rows' own Toggle was not involved.
void UIFacebookInvitePanel::deselectAll() {
  for (auto& item : items) {
    if (!item.selected) continue;
    item.selected = false;
    if (onPlayerSelected) onPlayerSelected(false, item.inviteToken);
  }
  if (list) list->refresh();
}

void UIFacebookInvitePanel::Close() {
  // onDisable does not touch selections, so they are withdrawn here before the window goes.
  deselectAll();
  if (closeWindow) closeWindow();
}

void UIFacebookInvitePanel::InviteSelected() {
  // Judged by the callback's token list, not by the records' selected flags. With no tokens the
  // dialog has no follow-up and the window stays open.
  if (!selectedTokens || selectedTokens().empty()) {
    if (showDialog)
      showDialog(localize(LKeys::ALERT), localize(LKeys::SELECTATLEASETONEFRIEND), localize(LKeys::OK), {});
    return;
  }
  if (!inviteSelected) return;
  auto self = engine::refTo(*this);
  inviteSelected([self](bool success) {
    UIFacebookInvitePanel* panel = self.get();
    // A failed request keeps the ticks, so the player can try again without choosing anew.
    if (panel && success) panel->deselectAll();
  });
}

void UIFacebookInvitePanel::InviteAll() {
  // Ticks play no part here: the ids of the whole answer go out. There are none while the answer
  // is pending or after a failure, which leads to this dialog.
  if (invitableFriendsIDs.empty()) {
    if (showDialog) showDialog(localize(LKeys::ALERT), localize(LKeys::INVITEFAILED), localize(LKeys::OK), {});
    return;
  }
  if (inviteAll) inviteAll(invitableFriendsIDs);
}

// --- the builder ---------------------------------------------------------------------------------

namespace {

// Builds an unbound row; setItem fills it later. Ring, picture, loader and tick ignore raycasts,
// so presses reach the Select button laid over the whole row.
Node& inviteRow(Node& content, UIFacebookInvitePanel& panel) {
  Node& row = kit::place(content, "Invitable", {0, 0, 560, kRowHeight});
  kit::panel(row, {1, 1, 1, 0.06f}, 14.0f);
  auto& item = row.addComponent<UIFacebookInviteItem>();
  item.panel = &panel;
  Node& ring = kit::placeAt(row, "Ring", {44, kRowHeight / 2}, {58, 58});
  kit::panel(ring, {0.35f, 0.45f, 0.5f, 1}, 29.0f).setRaycastTarget(false);
  Node& picture = kit::place(ring, "Picture", {3, 3, 52, 52});
  item.picture = &picture.addComponent<engine::ui::Image>();
  item.picture->setPreserveAspect(true);
  item.picture->setRaycastTarget(false);
  Node& loader = kit::place(ring, "Loader", {3, 3, 52, 52});
  kit::label(loader, "\u2026", 28.0f, palette::paper, HorizontalAlign::Center, true).setRaycastTarget(false);
  loader.setActive(false);
  item.loader = &loader;
  item.nameLabel =
      &kit::labelAt(row, "Name", {86, 0, 360, kRowHeight}, "", 21.0f, palette::paper, HorizontalAlign::Left, true);
  // Names come from outside, so markup in them is shown as plain characters.
  item.nameLabel->setRichText(false);
  Node& box = kit::placeAt(row, "TickBox", {512, kRowHeight / 2}, {38, 38});
  kit::panel(box, {0, 0, 0, 0.4f}, 8.0f, 2.0f, palette::paper).setRaycastTarget(false);
  Node& tick = kit::place(box, "Tick", {0, 0, 38, 38});
  kit::label(tick, "\xE2\x9C\x93", 28.0f, palette::gold, HorizontalAlign::Center, true).setRaycastTarget(false);
  tick.setActive(false);
  item.tick = &tick;
  kit::button(row, "Select", {0, 0, 560, kRowHeight}, {0, 0, 0, 0}, "", 10.0f, [&item] { item.Toggle(); });
  return row;
}

}  // namespace

// The component sits on the box, while the parent window is the node to show or hide. showDialog
// is left to the caller; until it is set, failures show no message.
UIFacebookInvitePanel& buildFacebookInviteWindow(Node& root, std::function<void()> closeWindow) {
  Node& window = kit::place(root, "InviteWindow", {0, 0, 1280, 720});
  kit::panel(window, {0, 0, 0, 0.6f});
  Node& box = kit::placeAt(window, "Box", {640, 360}, {620, 620});
  kit::panel(box, palette::panel, 26.0f, 2.0f, {1.0f, 0.8f, 0.3f, 0.5f});
  auto& panel = box.addComponent<UIFacebookInvitePanel>();
  panel.closeWindow = std::move(closeWindow);
  panel.fetchPicture = socialPictureFetch();
  localization::followLanguage(kit::labelAt(box, "Title", {0, 12, 620, 50}, localize(LKeys::INVITEFRIENDS), 30.0f,
                                            palette::gold, HorizontalAlign::Center, true),
                               LKeys::INVITEFRIENDS);
  Node& listNode = kit::place(box, "List", {30, 70, 560, 400});
  kit::panel(listNode, {0, 0, 0, 0.2f}, 14.0f);
  auto& list = listNode.addComponent<engine::ui::ScrollList>();
  list.setRows(
      kRowHeight, 6.0f, [&panel](Node& content) -> Node& { return inviteRow(content, panel); },
      [&panel](Node& row, std::size_t index) {
        // Binds by address: items must not grow or shrink while rows hold these pointers. An index
        // past the end leaves the row as it is.
        if (auto* item = row.getComponent<UIFacebookInviteItem>(); item && index < panel.items.size())
          item->setItem(&panel.items[index]);
      });
  panel.list = &list;
  Node& loading = kit::place(box, "Loading", {30, 70, 560, 400});
  localization::followLanguage(kit::label(loading, localize(LKeys::FETCHINGFRIENDS), 24.0f, palette::muted),
                               LKeys::FETCHINGFRIENDS);
  loading.setActive(false);
  panel.loading = &loading;
  kit::followLanguage(kit::button(box, "InviteSelected", {30, 486, 270, 56}, palette::calm,
                                  localize(LKeys::INVITESELECTED), 20.0f, [&panel] { panel.InviteSelected(); }),
                      LKeys::INVITESELECTED);
  kit::followLanguage(kit::button(box, "InviteAll", {320, 486, 270, 56}, palette::pass, localize(LKeys::INVITEALL),
                                  20.0f, [&panel] { panel.InviteAll(); }),
                      LKeys::INVITEALL);
  kit::followLanguage(kit::button(box, "Close", {220, 552, 180, 54}, palette::knock, localize(LKeys::CLOSE), 22.0f,
                                  [&panel] { panel.Close(); }),
                      LKeys::CLOSE);
  window.setActive(false);
  return panel;
}

}  // namespace scenes
