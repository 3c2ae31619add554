/*
 * Delivers notifications through systemd user timers. schedule() writes the record and starts a
 * timer that runs this same program with a flag; that run enters at runShowNotificationCommand(),
 * reads the record and shows it with notify-send. A click starts the program once more with the
 * notification's data as an argument, which launchData() then finds. The two processes share only
 * the record in the data folder and the environment variable that names this folder.
 */
#include "engine/platform/LocalNotificationsDesktop.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The later process needs these to reach the display and the session bus.
constexpr const char* kForwardable[] = {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR",
                                        "DBUS_SESSION_BUS_ADDRESS"};

std::string unitName(std::string_view suffix) { return std::string(kNotificationUnit) + std::string(suffix); }

// Takes "NAME=VALUE" or a bare "NAME"; for the latter, systemd-run copies the value from its own
// environment.
std::string setenvOption(std::string_view assignment) { return "--setenv=" + std::string(assignment); }

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

// The user's systemd manager has its private socket here, so its presence shows that a manager was
// started.
bool hasSystemdUserSession(const char* runtimeDirectory) {
  if (runtimeDirectory == nullptr || *runtimeDirectory == '\0') return false;
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::path(runtimeDirectory) / "systemd" / "private", ignored);
}

// systemd expands $ as a variable and % as a specifier, which would alter a path such as
// /games/100%/run. Control characters are refused too.
bool isSafeUnitArgument(std::string_view argument) {
  for (const char c : argument) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
    // characters without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '$' || c == '%' || byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

DesktopSession DesktopSession::detect() {
  DesktopSession session;
  session.userTimers = hasSystemdUserSession(std::getenv("XDG_RUNTIME_DIR"));
  std::error_code error;
  // The timer must start this very program later, so without its path no timer can be used.
  session.program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) session.userTimers = false;
  for (const char* name : kForwardable) {
    // Only variables with a value are listed, because they are forwarded by name alone.
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') session.forwardedVariables.emplace_back(name);
  }
  return session;
}

DesktopNotificationClient::DesktopNotificationClient(std::filesystem::path dataFolder,
                                                     std::vector<std::string> launchArguments, const WallClock& clock,
                                                     ProcessSpawner& spawner, DesktopSession session)
    : mFolder(std::move(dataFolder)),
      mLaunchArguments(std::move(launchArguments)),
      mClock(clock),
      mSpawner(spawner),
      mSession(std::move(session)) {}

// True means recorded, not that a timer runs: without user timers, or when systemd-run fails, the
// record is still there. The record comes first because the timer's process reads its text from
// it.
bool DesktopNotificationClient::schedule(const NotificationRequest& request) {
  const double delay = std::max(0.0, request.delaySeconds);
  // The record keeps whole seconds; rounding up never makes it early.
  const auto due = std::chrono::ceil<std::chrono::seconds>(
      mClock.now() + std::chrono::duration_cast<WallClock::TimePoint::duration>(std::chrono::duration<double>(delay)));
  const PendingNotification pending{request.id, due, request.title, request.message, request.callbackData};
  const std::string error = writePendingNotification(mFolder, pending);
  if (!error.empty()) {
    log::warning("could not record the notification: " + error);
    return false;
  }
  if (!canRegisterTimer()) return true;
  // One unit name: the earlier timer goes before the new one takes the name.
  mSpawner.run(stopCommand());
  // The stop's result above is ignored, since it also fails when there was no earlier timer.
  if (mSpawner.run(timerCommand(delay)) != 0) log::message("could not register the notification timer");
  return true;
}

// The record goes first, so a timer that fires before the stop finds nothing and shows nothing.
void DesktopNotificationClient::cancelAll() {
  removePendingNotification(mFolder);
  // Checks userTimers alone, as the stop command carries no path that could be refused.
  if (mSession.userTimers) mSpawner.run(stopCommand());
}

std::optional<std::string> DesktopNotificationClient::launchData() const {
  return notificationDataFromArguments(mLaunchArguments);
}

// Only the two paths are checked, because title, message and data reach the timer's process
// through the record and not through the command.
bool DesktopNotificationClient::canRegisterTimer() const {
  if (!mSession.userTimers) return false;
  if (isSafeUnitArgument(mSession.program.string()) && isSafeUnitArgument(mFolder.string())) return true;
  log::message("the program or data folder path cannot go into a timer unit; the notification is only recorded");
  return false;
}

// Stopping the timer alone would leave a service that has already fired and is waiting for a
// click.
ProcessSpawner::Arguments DesktopNotificationClient::stopCommand() const {
  return {"systemctl", "--user", "stop", unitName(".timer"), unitName(".service")};
}

ProcessSpawner::Arguments DesktopNotificationClient::timerCommand(double delaySeconds) const {
  // Rounds up to whole seconds, at least one: 0 gives 1 and 90.5 gives 91.
  const auto seconds = static_cast<long long>(std::ceil(std::max(1.0, delaySeconds)));
  // --collect unloads the unit even after a failure, which frees its name for the next
  // notification.
  ProcessSpawner::Arguments command = {"systemd-run",
                                       "--user",
                                       "--unit=" + std::string(kNotificationUnit),
                                       "--description=Free coins notification",
                                       "--collect",
                                       "--on-active=" + std::to_string(seconds) + "s",
                                       "--timer-property=AccuracySec=1min",
                                       setenvOption(std::string(kNotificationFolderVariable) + "=" + mFolder.string())};
  for (const std::string& name : mSession.forwardedVariables) command.push_back(setenvOption(name));
  // The program must follow all of systemd-run's options; what comes after it is passed to the
  // program.
  command.push_back(mSession.program.string());
  command.emplace_back(kShowNotificationFlag);
  return command;
}

// Returns 0 when there is nothing to show, when the notification is dismissed or when the program
// is opened, and 1 on a failure.
int showRecordedNotification(const std::filesystem::path& folder, ProcessSpawner& spawner,
                             const DesktopSession& session) {
  std::string error;
  const std::optional<PendingNotification> pending = readPendingNotification(folder, error);
  if (!pending) {
    if (!error.empty()) log::warning(error);
    return error.empty() ? 0 : 1;  // none: it was withdrawn
  }
  // "--" ends the options, so a text that starts with "-" stays text.
  const ProcessSpawner::Arguments show = {"notify-send",
                                          "--app-name=" + pending->title,
                                          "--action=" + std::string(kOpenAction) + "=" + pending->title,
                                          "--",
                                          pending->title,
                                          pending->message};
  int status = -1;
  // With --action, notify-send waits until the notification is closed and prints the name of the
  // chosen action.
  const std::optional<std::string> chosen = spawner.runForOutput(show, status);
  // Removed whatever the outcome, so it is not shown twice. `pending` is a copy and still holds
  // the data used below.
  removePendingNotification(folder);
  if (!chosen || status != 0) return 1;
  // The output ends in a newline, hence the trim. Closing without a click prints no action, which
  // is a normal end.
  if (trimmed(*chosen) != kOpenAction) return 0;

  // These spellings must match what notificationDataFromArguments() and dataFolderFromArguments()
  // look for, or the opened program would miss its data or use another folder.
  const std::string dataArgument = "--notification-data=" + pending->data;
  const std::string folderArgument = "--data-dir=" + folder.string();
  // The data goes onto a systemd command line for the first time here, so a % or $ in it means
  // that the program is not opened.
  if (!isSafeUnitArgument(dataArgument) || !isSafeUnitArgument(folderArgument) ||
      !isSafeUnitArgument(session.program.string()))
    return 1;
  // A unit of its own: this one ends, and takes its processes along, when we exit.
  ProcessSpawner::Arguments open = {"systemd-run", "--user", "--collect"};
  for (const std::string& name : session.forwardedVariables) open.push_back(setenvOption(name));
  open.push_back(session.program.string());
  open.push_back(dataArgument);
  open.push_back(folderArgument);
  return spawner.run(open) == 0 ? 0 : 1;
}

// Entry point of the timer's process. timerCommand() sets the folder variable; without it the
// result is 2, apart from the 0 and 1 of showRecordedNotification().
int runShowNotificationCommand() {
  // A string_view need not end in a null character, so getenv gets a std::string copy.
  const char* folder = std::getenv(std::string(kNotificationFolderVariable).c_str());
  if (folder == nullptr || *folder == '\0') return 2;
  PosixProcessSpawner spawner;
  return showRecordedNotification(folder, spawner, DesktopSession::detect());
}

}  // namespace engine
