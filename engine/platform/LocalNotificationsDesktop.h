#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/LocalNotificationsSpawn.h"

// Local notifications on a Linux desktop. Scheduling records the notification
// in the data folder (one pending at most; a new one replaces it). With a
// systemd user session it also becomes a transient user timer, one fixed unit
// name, that runs this program again as
//
//   ginrummy --show-notification
//
// which shows the recorded text with notify-send; choosing the notification
// starts the game with --notification-data=<data>. Without a user session
// (CI, servers) only the record is kept and nothing is delivered.
//
// No shell is involved anywhere. The service manager expands "$" and "%" in
// the arguments of a unit's command, so the text travels in the record, not
// on the command line, and a program or folder path holding either character
// is not registered (the record stays).

namespace engine {

inline constexpr std::string_view kNotificationUnit = "ginrummy-free-coins";
inline constexpr std::string_view kShowNotificationFlag = "--show-notification";
// Tells the helper run where the record is.
inline constexpr std::string_view kNotificationFolderVariable = "GINRUMMY_NOTIFICATION_FOLDER";
// The notify-send action that opens the game.
inline constexpr std::string_view kOpenAction = "default";

// How the desktop can be reached from this process.
struct DesktopSession {
  // A systemd user manager runs for this user and can take timers.
  bool userTimers = false;
  // This program, started again for delivery and for opening the game.
  std::filesystem::path program;
  // Display and bus variables set here, handed on to the timer's command so
  // notify-send and the relaunched game find the desktop.
  std::vector<std::string> forwardedVariables;

  // Reads this process's environment and /proc/self/exe.
  static DesktopSession detect();
};

// The user manager's private socket exists: cheap, and needs no program run.
bool hasSystemdUserSession(const char* runtimeDirectory);

// Free of the characters the service manager would expand, and of controls.
bool isSafeUnitArgument(std::string_view argument);

class DesktopNotificationClient final : public LocalNotificationClient {
 public:
  DesktopNotificationClient(std::filesystem::path dataFolder, std::vector<std::string> launchArguments,
                            const WallClock& clock, ProcessSpawner& spawner, DesktopSession session);

  bool schedule(const NotificationRequest& request) override;
  void cancelAll() override;
  std::optional<std::string> launchData() const override;

  // The commands, for tests and for reading.
  ProcessSpawner::Arguments stopCommand() const;
  ProcessSpawner::Arguments timerCommand(double delaySeconds) const;

 private:
  bool canRegisterTimer() const;

  std::filesystem::path mFolder;
  std::vector<std::string> mLaunchArguments;
  const WallClock& mClock;
  ProcessSpawner& mSpawner;
  DesktopSession mSession;
};

// The --show-notification run: shows the recorded notification, waits for
// the player's choice and, on the open action, starts the game in a unit of
// its own (so it outlives this one). Returns the process's exit status.
int showRecordedNotification(const std::filesystem::path& folder, ProcessSpawner& spawner,
                             const DesktopSession& session);
// The same for a real process: the folder from kNotificationFolderVariable,
// the detected session, real programs. For the program's main():
//   if (argument == kShowNotificationFlag) return runShowNotificationCommand();
int runShowNotificationCommand();

}  // namespace engine
