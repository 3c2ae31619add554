#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"

// Notifications the game schedules for later, delivered by the desktop while
// the game may not be running. The game talks to a LocalNotificationClient:
//
//   NotificationRequest request;
//   request.id = client.nextIdentifier();
//   request.delaySeconds = 24 * 3600;
//   request.title = "Gin Rummy"; request.message = "..."; request.callbackData = "reward";
//   client.cancelAll();
//   client.schedule(request);
//   if (client.launchData() == "reward") ...   // opened from the notification
//
// The fields past the text describe how a phone would present it; the
// desktop keeps the text and the data and leaves the rest to its own look.

namespace engine {

// Channels from 0 to 1.
struct NotificationColor {
  float r = 1.0f, g = 1.0f, b = 1.0f;
};

enum class NotificationImportance { Min, Low, Default, High, Max };

struct NotificationRequest {
  int id = 0;
  double delaySeconds = 0.0;
  std::string title, ticker, message;
  bool sound = false;
  std::vector<int> vibrationPatternMs;  // empty: no vibration
  bool light = false;
  NotificationColor lightColor;
  int lightOnMs = 0, lightOffMs = 0;
  std::string smallIcon;
  NotificationColor smallIconColor;
  std::string largeIcon;
  bool exactTiming = false;
  NotificationImportance importance = NotificationImportance::Default;
  std::string callbackData;
  std::string channelId, channelName;
};

class LocalNotificationClient {
 public:
  virtual ~LocalNotificationClient() = default;

  // The client's identifier sequence: 1, 2, 3, ...
  int nextIdentifier() { return ++mLastIdentifier; }

  // False when the notification could not be kept at all.
  virtual bool schedule(const NotificationRequest& request) = 0;
  // Withdraws every notification this application has scheduled.
  virtual void cancelAll() = 0;
  // The data of the notification the application was opened from.
  virtual std::optional<std::string> launchData() const = 0;

 private:
  int mLastIdentifier = 0;
};

// "--notification-data=TEXT" among the launch arguments: the application was
// opened from a notification carrying TEXT.
std::optional<std::string> notificationDataFromArguments(const std::vector<std::string>& arguments);

// The one pending notification, as recorded in the data folder.
struct PendingNotification {
  int id = 0;
  WallClock::TimePoint due;
  std::string title, message, data;
};

inline constexpr std::string_view kNotificationRecordFile = "notifications.json";

// Empty string on success, else the reason; replaces any earlier record.
std::string writePendingNotification(const std::filesystem::path& folder, const PendingNotification& pending);
// nullopt without a record; `error` says why when one exists but is unusable.
std::optional<PendingNotification> readPendingNotification(const std::filesystem::path& folder, std::string& error);
void removePendingNotification(const std::filesystem::path& folder);

// UTC, whole seconds: "2024-01-02T00:00:00Z".
std::string formatUtc(WallClock::TimePoint moment);
std::optional<WallClock::TimePoint> parseUtc(std::string_view text);

// Keeps requests in memory; for tests. The desktop client is in
// LocalNotificationsDesktop.h.
class FakeNotificationClient final : public LocalNotificationClient {
 public:
  bool schedule(const NotificationRequest& request) override {
    pending.push_back(request);
    return true;
  }
  void cancelAll() override {
    pending.clear();
    ++cancelCount;
  }
  std::optional<std::string> launchData() const override { return openedWith; }

  std::vector<NotificationRequest> pending;
  int cancelCount = 0;
  std::optional<std::string> openedWith;
};

}  // namespace engine
