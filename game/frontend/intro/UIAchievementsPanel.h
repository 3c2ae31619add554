#pragma once
// The achievements window and the completion banner.
//
// The window lists every definition with the player's progress (row i pairs
// the i-th progress entry with the i-th definition), in a recycling list:
// title, reward, a bar at completed/goal and "3/5", or COMPLETED with a tick.
// Without definitions it says so and closes.
//
// The banner comes down from above the screen when an achievement is
// completed (with the LevelWin sound), shows its title and goes back up
// after `hideDelay` seconds.
#include <functional>
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "services/Achievement.h"

namespace game::frontend {

class UIAchievementItem : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> titleLabel, rewardLabel, progressLabel;
  engine::Ref<engine::Node> tick, barFill;

  void show(const Achievement& definition, const AchievementData* progress);
};

class UIAchievementsPanel : public engine::Component {
 public:
  engine::Ref<engine::ui::ScrollList> list;
  std::function<void()> closeWindow;

  // The row for position `index`, as the list binds it.
  void bindRow(engine::Node& row, std::size_t index) const;

 protected:
  void onEnable() override;
};

class UIAchievementsNotification : public engine::Component {
 public:
  static constexpr float kMoveTime = 1.0f;
  static constexpr float kMoveDelay = 0.2f;
  float hideYPosition = -200.0f;  // above the screen
  float hideDelay = 3.0f;
  engine::Ref<engine::ui::Text> nameLabel;
  // What shows; switched off while it waits out of sight.
  engine::Ref<engine::Node> plate;

  void show(const Achievement& achievement);
  // Whether any banner is on its way in, shown or on its way out.
  static bool anyShowing() { return !sShowing.empty(); }

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  engine::Vec3 hidden() const;
  engine::EventToken mToken;
  engine::Vec3 mShown{};
  static inline std::set<const UIAchievementsNotification*> sShowing;
};

}  // namespace game::frontend
