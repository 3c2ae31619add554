/*
 * Tests the desktop side of local notifications, from scheduling to showing. A client writes one
 * pending record into a data folder and, where user timers exist, starts a timer through
 * systemd-run. That timer later runs the program, which reads the record, shows it with
 * notify-send and opens the game when its action is chosen. The fixture puts a manual clock and a
 * recording process spawner underneath, so due times are exact and command lines can be compared
 * word for word. The last test runs real processes instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/platform/LocalNotificationsDesktop.h"
#include "tests/support/TempFolder.h"

using namespace engine;
using namespace std::chrono_literals;
using testsupport::TempFolder;

namespace {

constexpr const char* kProgram = "/opt/ginrummy/bin/ginrummy";

NotificationRequest freeCoins(int id, std::string message = "Your free coins are waiting!") {
  NotificationRequest request;
  request.id = id;
  // 24 * 3600 is 86400 seconds, which comes back in the timer command as --on-active=86400s.
  request.delaySeconds = 24 * 3600.0;
  request.title = "Gin Rummy";
  request.message = std::move(message);
  request.callbackData = "collectnotificationreward";
  return request;
}

// The last field names environment variables to pass on; they appear in the expected commands as
// --setenv=DISPLAY.
DesktopSession session(bool userTimers, std::string program = kProgram) {
  return {userTimers, std::move(program), {"DISPLAY"}};
}

class DesktopNotifications : public testing::Test {
 protected:
  DesktopNotificationClient client(bool userTimers, const std::filesystem::path& folder) {
    return DesktopNotificationClient(folder, {"ginrummy"}, clock, spawner, session(userTimers));
  }

  std::optional<PendingNotification> pending(const std::filesystem::path& folder) {
    std::string error;
    auto record = readPendingNotification(folder, error);
    // The error must stay empty, so a missing value means that no record is there and not that
    // reading it failed.
    EXPECT_EQ(error, "");
    return record;
  }

  TempFolder folder;
  ManualWallClock clock;
  FakeProcessSpawner spawner;
};

TEST_F(DesktopNotifications, WithoutAUserSessionOnlyTheRecordIsKept) {
  DesktopNotificationClient notifications = client(false, folder.path());
  ASSERT_TRUE(notifications.schedule(freeCoins(7)));

  const auto record = pending(folder.path());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->id, 7);
  // The manual clock stands still between the two calls, so the due time can be compared exactly.
  EXPECT_EQ(record->due, clock.now() + 24h);
  EXPECT_EQ(record->title, "Gin Rummy");
  EXPECT_EQ(record->message, "Your free coins are waiting!");
  EXPECT_EQ(record->data, "collectnotificationreward");

  notifications.cancelAll();
  EXPECT_FALSE(pending(folder.path()));
  EXPECT_TRUE(spawner.calls.empty());
}

TEST_F(DesktopNotifications, EachScheduleReplacesTheTimerAndTheRecord) {
  DesktopNotificationClient notifications = client(true, folder.path());
  // Shell and unit-manager syntax in the text must reach no command line.
  const std::string message = "Free coins; $HOME %h `id`";
  notifications.schedule(freeCoins(1, message));
  // Moves the second due time to 27 hours after the first schedule, so a record left over from the
  // first would be noticed.
  clock.advanceBy(3h);
  notifications.schedule(freeCoins(2, message));

  const auto record = pending(folder.path());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->id, 2);
  EXPECT_EQ(record->due, clock.now() + 24h);
  EXPECT_EQ(record->message, message);

  const ProcessSpawner::Arguments stop = {"systemctl", "--user", "stop", "ginrummy-free-coins.timer",
                                          "ginrummy-free-coins.service"};
  // The command carries the folder and not the text: the started program reads title and message
  // from the record, which keeps shell and unit syntax out of the arguments.
  const ProcessSpawner::Arguments timer = {"systemd-run",
                                           "--user",
                                           "--unit=ginrummy-free-coins",
                                           "--description=Free coins notification",
                                           "--collect",
                                           "--on-active=86400s",
                                           "--timer-property=AccuracySec=1min",
                                           "--setenv=GINRUMMY_NOTIFICATION_FOLDER=" + folder.path().string(),
                                           "--setenv=DISPLAY",
                                           kProgram,
                                           "--show-notification"};
  // The stop comes before the first timer too, when nothing is scheduled yet. The unit name is
  // fixed, and systemd does not start a second unit under a name still in use.
  EXPECT_EQ(spawner.calls, (std::vector<ProcessSpawner::Arguments>{stop, timer, stop, timer}));

  spawner.calls.clear();
  notifications.cancelAll();
  EXPECT_FALSE(pending(folder.path()));
  EXPECT_EQ(spawner.calls, std::vector<ProcessSpawner::Arguments>{stop});
}

// A $ or % in the program path or in the data folder is enough to go without a timer. Scheduling
// still succeeds and the record is still written.
TEST_F(DesktopNotifications, PathsTheUnitManagerWouldExpandAreOnlyRecorded) {
  struct Case {
    const char* program;
    const char* dataFolder;
  } cases[] = {{"/home/$USER/ginrummy", "data"}, {kProgram, "data%h"}, {kProgram, "data$1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.dataFolder);
    spawner.calls.clear();
    const std::filesystem::path dataFolder = folder / c.dataFolder;
    DesktopNotificationClient notifications(dataFolder, {}, clock, spawner, session(true, c.program));
    EXPECT_TRUE(notifications.schedule(freeCoins(1)));
    EXPECT_TRUE(pending(dataFolder));
    EXPECT_TRUE(spawner.calls.empty());
  }
}

// "--notification-data=" counts as a launch with empty data, while the same word without "=" is no
// notification launch at all.
TEST_F(DesktopNotifications, ALaunchFromANotificationCarriesItsData) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> data;
  } cases[] = {
      {{"ginrummy"}, std::nullopt},
      {{"ginrummy", "--data-dir=/tmp/x", "--notification-data=collectnotificationreward"}, "collectnotificationreward"},
      {{"ginrummy", "--notification-data="}, ""},
      {{"ginrummy", "--notification-data"}, std::nullopt}};
  for (const Case& c : cases) {
    DesktopNotificationClient notifications(folder.path(), c.arguments, clock, spawner, session(false));
    EXPECT_EQ(notifications.launchData(), c.data);
  }
}

TEST_F(DesktopNotifications, AUserSessionIsTheManagersPrivateSocket) {
  EXPECT_FALSE(hasSystemdUserSession(nullptr));
  EXPECT_FALSE(hasSystemdUserSession(""));
  EXPECT_FALSE(hasSystemdUserSession(folder.path().c_str()));
  std::filesystem::create_directories(folder / "systemd");
  // An empty plain file is enough here: what counts is that systemd/private exists in the given
  // folder.
  testsupport::writeText(folder / "systemd" / "private", "");
  EXPECT_TRUE(hasSystemdUserSession(folder.path().c_str()));
}

TEST_F(DesktopNotifications, DeliveryShowsTheRecordAndOpensTheGameOnItsAction) {
  // The message starts with a dash, so the "--" in the command has to come before the texts, or
  // notify-send would read it as an option.
  const std::string message = "-n $HOME `id`";
  const ProcessSpawner::Arguments show = {
      "notify-send", "--app-name=Gin Rummy", "--action=default=Gin Rummy", "--", "Gin Rummy", message};
  // The game is given the data folder again, so the run that opens works on the same one.
  const ProcessSpawner::Arguments open = {"systemd-run",
                                          "--user",
                                          "--collect",
                                          "--setenv=DISPLAY",
                                          kProgram,
                                          "--notification-data=collectnotificationreward",
                                          "--data-dir=" + folder.path().string()};
  struct Case {
    const char* name;
    int status;
    // What notify-send prints: the name of the chosen action and a line end, or nothing when the
    // message was dismissed.
    std::string chosen;
    int exitStatus;
    std::vector<ProcessSpawner::Arguments> calls;
  } cases[] = {{"opened", 0, "default\n", 0, {show, open}},
               {"dismissed", 0, "", 0, {show}},
               {"no notification service", 1, "", 1, {show}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Scheduled without user timers, so this writes the record and runs no process. The record is
    // on disk and outlives the temporary client.
    DesktopNotificationClient(folder.path(), {}, clock, spawner, session(false)).schedule(freeCoins(1, message));
    spawner.calls.clear();
    spawner.status = c.status;
    spawner.output = c.chosen;
    EXPECT_EQ(showRecordedNotification(folder.path(), spawner, session(true)), c.exitStatus);
    EXPECT_EQ(spawner.calls, c.calls);
    // The record goes even when notify-send fails with status 1, so a failed delivery is not tried
    // again.
    EXPECT_FALSE(pending(folder.path())) << "delivered, so no longer pending";
  }
}

// No record at all is a normal end with 0. A record that exists but lacks its fields gives 1, and
// in both cases notify-send is not run.
TEST_F(DesktopNotifications, DeliveryWithoutAUsableRecordShowsNothing) {
  spawner.calls.clear();
  EXPECT_EQ(showRecordedNotification(folder.path(), spawner, session(true)), 0);
  testsupport::writeText(folder / "notifications.json", "{\"due\": 5}");
  EXPECT_EQ(showRecordedNotification(folder.path(), spawner, session(true)), 1);
  EXPECT_TRUE(spawner.calls.empty());
}

TEST(NotificationProcesses, ArgumentsReachTheProgramUntouched) {
  PosixProcessSpawner spawner;
  const std::string text = "$(echo hi) `id` ; * \"quoted\" 'single'";
  int status = -1;
  // printf returns its argument as it got it, so equality shows that no shell expanded or split
  // the text.
  EXPECT_EQ(spawner.runForOutput({"printf", "%s", text}, status), text);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(spawner.run({"false"}), 1);
  // -1 means the program could not be started, as against the 1 that false itself exits with.
  EXPECT_EQ(spawner.run({"/nonexistent/ginrummy-no-such-program"}), -1);
  EXPECT_FALSE(spawner.runForOutput({"/nonexistent/ginrummy-no-such-program"}, status));
}

}  // namespace
