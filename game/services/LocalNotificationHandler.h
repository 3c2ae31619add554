#pragma once
// The free-coins notification of the intro scene. Each run's first start
// withdraws the earlier notification and schedules a new one `hoursDelay`
// hours ahead, so it comes a day after the most recent launch. A launch from
// that notification pays the reward once per run, through a dialog the front
// end shows:
//
//   handler.client = &notifications;
//   handler.showRewardDialog = [](auto& title, auto& body, auto& ok, auto closed) {
//     DialogBox::Show(title, body, ok, [closed](bool response, bool didCancel) { closed(response && !didCancel); });
//   };
//   ...
//   handler.CheckForNotificationTap();   // when the main menu shows
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/LocalNotifications.h"

namespace game {

class LocalNotificationHandler : public engine::Component {
 public:
  using RewardDialog = std::function<void(const std::string& title, const std::string& body, const std::string& ok,
                                          std::function<void(bool okPressed)> closed)>;

  static constexpr const char* kRewardData = "collectnotificationreward";
  static constexpr const char* kChannelName = "Free Coins Notifications";
  static constexpr int kRewardCoins = 5000;
  static constexpr double kCheckDelay = 2.0;

  double hoursDelay = 24.0;
  // From the configuration asset.
  std::string gameTitle;
  std::string bundleIdentifier;
  // Without a client nothing is scheduled or checked.
  engine::LocalNotificationClient* client = nullptr;
  // Without one no dialog shows and nothing is paid.
  RewardDialog showRewardDialog;

  void CheckForNotificationTap();
  void CheckForNotificationTapNow();
  void HandleNotification(const std::string& callbackData);

  // The free-coins notification as it is scheduled now.
  engine::NotificationRequest freeCoinsRequest();

 protected:
  void start() override;

 private:
  void scheduleFreeCoins();
};

}  // namespace game
