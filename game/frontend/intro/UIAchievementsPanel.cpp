/*
 * Fills the rows of a recycling achievements list and runs a banner that slides in when an
 * achievement completes. On enable the panel either reports that there are no definitions, or
 * waits a frame and gives the list its row count. Binding a row pairs definition and progress by
 * index and passes both to the item. The banner works apart from the panel: it subscribes to the
 * completion event while enabled and restarts its slide for a new achievement. Banners on screen
 * register in a shared set, which backs anyShowing().
 */
#include "frontend/intro/UIAchievementsPanel.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Node.h"
#include "engine/core/Tweens.h"
#include "frontend/ui/DialogBox.h"
#include "frontend/ui/UISound.h"
#include "services/AchievementsHandler.h"
#include "services/BackendManager.h"
#include "services/Game.h"

namespace game::frontend {

using localization::LKeys;

namespace {

AchievementsHandler* handler() { return BackendManager::instance ? BackendManager::instance->achievements : nullptr; }

// The title in the player's language; the definition's own for an
// achievement the texts do not know.
std::string titleOf(const Achievement& achievement) {
  // Builds the text key from the id in upper case: "win_ten" looks up ACHIEVEMENT_WIN_TEN. The
  // cast to unsigned char matters because toupper is undefined for negative char values.
  std::string name = "ACHIEVEMENT_";
  for (char c : achievement.achievementID) name += char(std::toupper(static_cast<unsigned char>(c)));
  const auto key = localization::keyFromName(name);
  return key ? Game::GetLocTxt(*key) : achievement.achievementTitle;
}

}  // namespace

void UIAchievementItem::show(const Achievement& definition, const AchievementData* progress) {
  // The player's own step count wins over the definition's. At least 1, because the bar divides by
  // it.
  const int goal = std::max(1, progress ? progress->stepsToComplete : definition.stepsToComplete);
  // Clamped so that 7 steps of 5 read "5/5" and the bar never grows past full; no progress entry
  // reads as 0.
  const int done = progress ? std::clamp(progress->completedSteps, 0, goal) : 0;
  const bool completed = progress && progress->completed;
  if (auto* label = titleLabel.get()) engine::ui::setTextEllipsized(*label, titleOf(definition));
  if (auto* label = rewardLabel.get()) label->setText(std::to_string(definition.completionReward));
  if (auto* label = progressLabel.get())
    label->setText(completed ? Game::GetLocTxt(LKeys::COMPLETED) : std::to_string(done) + "/" + std::to_string(goal));
  if (auto* mark = tick.get()) mark->setActive(completed);
  // The completed flag decides before the steps do: a completed entry at 3 of 5 shows a full bar,
  // an open one 0.6.
  if (auto* fill = barFill.get()) fill->setLocalScale({completed ? 1.0f : float(done) / float(goal), 1.0f, 1.0f});
}

void UIAchievementsPanel::onEnable() {
  AchievementsHandler* achievements = handler();
  if (achievements == nullptr || achievements->achievements.empty()) {
    // Copied, so the handler does not reach into this panel when the answer comes later.
    auto close = closeWindow;
    DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::GETFRIENDLISTFAILED),
                    Game::GetLocTxt(LKeys::OK), [close](bool, bool) {
                      if (close) close();
                    });
    return;
  }
  // The next frame, once the window's layout has its size.
  invoke("FillRows", 0.0, [this] {
    // Looked up again rather than captured, as a frame has passed since the check above.
    AchievementsHandler* achievements = handler();
    engine::ui::ScrollList* rows = list.get();
    if (achievements == nullptr || rows == nullptr) return;
    rows->setItemCount(0);
    rows->setItemCount(achievements->achievements.size());
    rows->setScrollOffset(0.0f);
    rows->refresh();
  });
}

// A progress list shorter than the definitions is fine: the rows beyond its end get null and show
// 0 steps done. That holds only while both lists keep the same order.
void UIAchievementsPanel::bindRow(engine::Node& row, std::size_t index) const {
  AchievementsHandler* achievements = handler();
  auto* item = row.getComponent<UIAchievementItem>();
  if (achievements == nullptr || item == nullptr || index >= achievements->achievements.size()) return;
  const AchievementData* progress = nullptr;
  if (achievements->achievementsData && index < achievements->achievementsData->achievements.size())
    progress = &achievements->achievementsData->achievements[index];
  item->show(achievements->achievements[index], progress);
}

// Where the layout put it is where it shows; it waits `hideYPosition` away.
void UIAchievementsNotification::awake() {
  mShown = node().localPosition();
  node().setLocalPosition(hidden());
  if (auto* shown = plate.get()) shown->setActive(false);
}

// An offset from the resting place: with a resting y of 50 and the default -200 the banner waits
// at y -150.
engine::Vec3 UIAchievementsNotification::hidden() const { return {mShown.x, mShown.y + hideYPosition, mShown.z}; }

void UIAchievementsNotification::onEnable() {
  mToken = AchievementsHandler::onAchievementComplete.subscribe([this](const Achievement& a) { show(a); });
}

void UIAchievementsNotification::onDisable() {
  AchievementsHandler::onAchievementComplete.unsubscribe(mToken);
  // A banner disabled halfway would otherwise stay in the set and keep anyShowing() true.
  sShowing.erase(this);
}

void UIAchievementsNotification::show(const Achievement& achievement) {
  playUISound(AudioClips::LevelWin);
  if (auto* label = nameLabel.get()) engine::ui::setTextEllipsized(*label, titleOf(achievement));
  if (auto* shown = plate.get()) shown->setActive(true);
  sShowing.insert(this);
  engine::Node& root = node();
  // Another achievement may complete while the banner is still moving; the old tween must stop
  // before the jump to the start, or two tweens would drive the same position.
  tweens().cancel(&root);
  root.setLocalPosition(hidden());
  tweens().moveLocal(root, mShown, kMoveTime).setDelay(kMoveDelay).setEase(engine::Ease::OutBounce);
  cancelInvoke("HideBanner");
  // Counted from now: 0.2 delay + 1.0 move + 3.0 rest = 4.2 seconds by default. The way out adds
  // its own 0.2 and 1.0, so the plate goes off after about 5.4.
  invoke("HideBanner", double(kMoveDelay + kMoveTime + hideDelay), [this] {
    tweens()
        .moveLocal(node(), hidden(), kMoveTime)
        .setDelay(kMoveDelay)
        .setEase(engine::Ease::OutBounce)
        .onComplete([this] {
          if (auto* shown = plate.get()) shown->setActive(false);
          sShowing.erase(this);
        });
  });
}

}  // namespace game::frontend
