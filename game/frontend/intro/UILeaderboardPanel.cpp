/*
 * Loads the top scores of two boards, shows one of them at a time, and fills recycled rows,
 * including pictures that arrive later. A tab with rows in memory is shown at once; otherwise the
 * panel puts up the loading overlay and asks the backend. Rows hold raw pointers into the panel's
 * vectors, so closing makes them forget their records before the vectors are cleared. Late answers
 * are sorted out by two counters: mOpening for the window and mGeneration for a row. A callback
 * compares its captured value with the current one before it touches anything.
 */
#include "frontend/intro/UILeaderboardPanel.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "frontend/ui/DialogBox.h"
#include "services/BackendManager.h"
#include "services/FacebookManager.h"
#include "services/Game.h"
#include "services/PlayerProfile.h"

namespace game::frontend {

using localization::LKeys;

namespace {

std::string loc(LKeys key) { return Game::GetLocTxt(key); }

// A whole number of 0 or more, or -1.
int guestNumber(const std::string& text) {
  // Six digits at most keeps stoi within int: "999999" is read, "1000000" gives -1. Signs and
  // spaces also give -1.
  if (text.empty() || text.size() > 6) return -1;
  for (char c : text)
    if (c < '0' || c > '9') return -1;
  return std::stoi(text);
}

}  // namespace

// --- a row --------------------------------------------------------------------------

void UILeaderboardItem::UpdateContent(LeaderboardItem& record) {
  // From here on, answers to downloads begun for the previous record no longer match and are
  // ignored.
  ++mGeneration;
  // A recycled row still carries the last player's picture; it is cleared now, not after the
  // delay.
  setPicture(nullptr);
  item = &record;
  cancelInvoke("UpdateItem");
  // The delay spares work while scrolling: a row bound again within 0.1 seconds cancels the
  // pending update, so records that rush past start no download.
  invoke("UpdateItem", kUpdateDelay, [this] { UpdateItem(); });
}

// Must run before the record is destroyed. It stops the pending update as well as the answers,
// since both would use the pointer.
void UILeaderboardItem::forget() {
  ++mGeneration;
  item = nullptr;
  cancelInvoke("UpdateItem");
}

void UILeaderboardItem::UpdateItem() {
  if (item == nullptr) return;
  // Written into the record, not just the label, so the player keeps the same made-up name when
  // the row is bound again.
  if (item->name.empty()) item->name = "Player_" + std::to_string(engine::Random::shared().range(100, 999));
  if (auto* label = nameLabel.get()) {
    // The empty check keeps a record without an id from matching a player who has no id yet.
    const bool own = !item->backendID.empty() && item->backendID == PlayerProfile::backendID;
    label->setText(own ? loc(LKeys::YOU) : item->name);
    // Size, bold and underline are set for both cases, because a recycled row may have shown the
    // player's own entry before.
    label->setFontSize(own ? kOwnNameSize : kNameSize);
    label->setBold(own);
    label->setUnderline(own);
  }
  if (auto* label = standingLabel.get()) label->setText(std::to_string(item->position));
  if (auto* label = scoreLabel.get()) label->setText(std::to_string(item->score));
  if (auto* spinner = loader.get()) spinner->setActive(item->profileSprite == nullptr);
  if (node().activeInHierarchy()) showPicture();
}

// No picture shows nothing rather than an empty square.
void UILeaderboardItem::setPicture(engine::render::TexturePtr texture) {
  engine::ui::Image* picture = profilePic.get();
  if (picture == nullptr) return;
  picture->setColor({1.0f, 1.0f, 1.0f, texture ? 1.0f : 0.0f});
  picture->setTexture(std::move(texture));
}

void UILeaderboardItem::showGuestAvatar(int index) {
  // A number past the end, such as 12 with 8 avatars, leaves the picture blank; the spinner goes
  // off either way.
  if (index >= 0 && size_t(index) < guestAvatars.size()) setPicture(guestAvatars[size_t(index)]);
  if (auto* spinner = loader.get()) spinner->setActive(false);
}

// Picks the source from the record's address: a downloadable one is fetched, or reused if already
// in the record; anything else is taken as a guest avatar number. Needs a non-null item, which
// UpdateItem has checked.
void UILeaderboardItem::showPicture() {
  const std::string& url = item->pictureURL;
  if (isDownloadableAddress(url)) {
    if (item->profileSprite) {
      setPicture(item->profileSprite);
      if (auto* spinner = loader.get()) spinner->setActive(false);
      return;
    }
    if (!fetchPicture) {
      socialFallback();
      return;
    }
    const std::uint64_t generation = mGeneration;
    LeaderboardItem* record = item;
    auto self = engine::refTo(*this);
    fetchPicture(url, [self, generation, record](engine::render::TexturePtr texture) {
      UILeaderboardItem* row = self.get();
      // Tested before `record` is used: once the generation has moved on, the record may be gone.
      if (row == nullptr || row->mGeneration != generation) return;
      if (!texture) {
        row->socialFallback();
        return;
      }
      // Kept in the record, so scrolling back to this player needs no second download.
      record->profileSprite = texture;
      row->setPicture(texture);
      if (auto* spinner = row->loader.get()) spinner->setActive(false);
    });
    return;
  }
  // The last guest avatar is kept out of the random choice.
  const int randomLimit = std::max(1, int(guestAvatars.size()) - 1);
  const int number = guestNumber(url);
  // "3" selects guestAvatars[3]; an empty or non-numeric text draws one at random.
  showGuestAvatar(number >= 0 ? number : engine::Random::shared().range(0, randomLimit));
}

// Works in two steps: asks the backend for the player's social id, then fetches the picture at the
// address made from it. The row can be rebound during either wait, so both answers check the
// generation again.
void UILeaderboardItem::socialFallback() {
  BackendManager* backend = BackendManager::instance;
  const std::uint64_t generation = mGeneration;
  LeaderboardItem* record = item;
  auto self = engine::refTo(*this);
  auto hideLoader = [self] {
    if (UILeaderboardItem* row = self.get())
      if (auto* spinner = row->loader.get()) spinner->setActive(false);
  };
  if (backend == nullptr || record == nullptr || !socialPictureURL || !fetchPicture) {
    hideLoader();
    return;
  }
  backend->GetPlayerTitleData(
      record->backendID, "facebookID", [self, generation, record, hideLoader](bool found, const std::string& id) {
        UILeaderboardItem* row = self.get();
        if (row == nullptr || row->mGeneration != generation) return;
        if (!found || id.empty()) {
          hideLoader();
          return;
        }
        record->facebookID = id;
        if (!row->node().activeInHierarchy()) return;
        row->fetchPicture(row->socialPictureURL(id),
                          [self, generation, record, hideLoader](engine::render::TexturePtr texture) {
                            UILeaderboardItem* again = self.get();
                            if (again == nullptr || again->mGeneration != generation) return;
                            // This is the last source to try: without a texture the picture stays
                            // transparent and the spinner just stops.
                            if (texture) {
                              record->profileSprite = texture;
                              again->setPicture(texture);
                            }
                            hideLoader();
                          });
      });
}

// --- the window ---------------------------------------------------------------------

void UILeaderboardPanel::onEnable() {
  ++mOpening;
  ShowGlobalLeaderboard();
}

void UILeaderboardPanel::onDisable() {
  // Counting up on closing as well as on opening makes a leaderboard answer stale as soon as the
  // window is gone.
  ++mOpening;
  for (auto* list : {globalLeaderboardScrollView.get(), weeklyLeaderboardScrollView.get()}) {
    if (list == nullptr || list->content() == nullptr) continue;
    // Order matters: the rows let go of their records first, then the vectors holding those
    // records are cleared.
    for (engine::Node* row : list->content()->children())
      if (auto* item = row->getComponent<UILeaderboardItem>()) item->forget();
  }
  globalLeaderboard.clear();
  weeklyLeaderboard.clear();
  for (auto* list : {globalLeaderboardScrollView.get(), weeklyLeaderboardScrollView.get()})
    if (list != nullptr) list->setItemCount(0);
}

void UILeaderboardPanel::ShowGlobalLeaderboard() { showTab(true); }
void UILeaderboardPanel::ShowWeeklyLeaderboard() { showTab(false); }

void UILeaderboardPanel::showTab(bool global) {
  // Set before the request goes out, so an answer can tell whether its tab is still the one in
  // view.
  mGlobalShown = global;
  if (auto* label = noScoresLabel.get()) label->setActive(false);
  engine::ui::ScrollList* shown = (global ? globalLeaderboardScrollView : weeklyLeaderboardScrollView).get();
  engine::ui::ScrollList* other = (global ? weeklyLeaderboardScrollView : globalLeaderboardScrollView).get();
  if (other != nullptr) other->node().setActive(false);
  if (auto* arrow = globalLeaderboardArrow.get()) arrow->setActive(global);
  if (auto* arrow = weeklyLeaderboardArrow.get()) arrow->setActive(!global);
  std::vector<LeaderboardItem>& rows = global ? globalLeaderboard : weeklyLeaderboard;
  // Having rows is what marks a board as loaded. An empty board is therefore asked for again when
  // its tab is chosen.
  if (!rows.empty()) {
    if (shown != nullptr) fill(*shown, rows);
    return;
  }
  if (shown != nullptr) shown->node().setActive(false);
  auto close = closeWindow;
  DialogBox::ShowLoadingScreen(loc(LKeys::FETCHINGLEADERBOARD), true, [close] {
    if (close) close();
  });
  BackendManager* backend = BackendManager::instance;
  if (backend == nullptr) return;
  const std::uint64_t opening = mOpening;
  auto self = engine::refTo(*this);
  backend->GetTopPlayersLeaderboard(
      global ? "HighScoreLeaderboard" : "WeeklyLeaderboard", kRows,
      [self, opening, global](bool success, const std::vector<LeaderboardEntry>& entries) {
        UILeaderboardPanel* panel = self.get();
        if (panel == nullptr || panel->mOpening != opening) return;
        if (!success) {
          panel->showError();
          return;
        }
        // A board nobody has a score on yet is not a failure to load it.
        if (entries.empty()) {
          DialogBox::HideLoadingScreen();
          if (panel->mGlobalShown != global) return;
          if (auto* label = panel->noScoresLabel.get()) label->setActive(true);
          return;
        }
        // Stored even if the player has moved to the other tab meanwhile; switching back then
        // shows the rows without a request.
        std::vector<LeaderboardItem>& rows = global ? panel->globalLeaderboard : panel->weeklyLeaderboard;
        rows.clear();
        for (const LeaderboardEntry& entry : entries)
          rows.push_back(
              {entry.displayName, entry.backendID, entry.avatarURL, "", nullptr, entry.Position + 1, entry.StatValue});
        DialogBox::HideLoadingScreen();
        if (panel->mGlobalShown != global) return;
        auto* list = (global ? panel->globalLeaderboardScrollView : panel->weeklyLeaderboardScrollView).get();
        if (list != nullptr) panel->fill(*list, rows);
      });
}

// Passes on just the number of rows; `rows` must stay unchanged while the list shows it, since
// bound items point into the vector.
void UILeaderboardPanel::fill(engine::ui::ScrollList& list, std::vector<LeaderboardItem>& rows) {
  list.node().setActive(true);
  list.setItemCount(rows.size());
  list.refresh();
}

// Hides both lists whichever board failed, so no old rows stand behind the message.
void UILeaderboardPanel::showError() {
  DialogBox::HideLoadingScreen();
  for (auto* list : {globalLeaderboardScrollView.get(), weeklyLeaderboardScrollView.get()})
    if (list != nullptr) list->node().setActive(false);
  DialogBox::Show(loc(LKeys::ALERT), loc(LKeys::GETLEADERBOARDFAILED), loc(LKeys::OK), nullptr);
}

}  // namespace game::frontend
