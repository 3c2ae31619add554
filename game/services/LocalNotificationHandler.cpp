/*
 * Schedules the free-coins notification and pays its reward when the game was launched from it.
 * Two flags in Game, shared by all handlers of the process, let scheduling and the launch check
 * happen once even if the scene loads again. A check runs after a short delay, reads the launch
 * data and hands it to HandleNotification, which shows the dialog that leads to the payment.
 */
#include "services/LocalNotificationHandler.h"

#include "services/BackendManager.h"
#include "services/Game.h"
#include "services/PlayerProfile.h"

namespace game {
namespace {

// Dropped by the manager while nobody is logged in.
void logTrueEvent(GameEvents event) {
  if (BackendManager::instance == nullptr) return;
  // The value is made a string explicitly, so the event carries the text "true" rather than the
  // variant's bool.
  BackendManager::instance->LogEvent(event, EventBody{std::string(gameEventName(event)), std::string("true")});
}

}  // namespace

void LocalNotificationHandler::start() {
  // The client is tested before the flag is set, so a start without one does not use up the run's
  // only scheduling.
  if (Game::didInitializeNotification || client == nullptr) return;
  Game::didInitializeNotification = true;
  scheduleFreeCoins();
}

void LocalNotificationHandler::scheduleFreeCoins() {
  // Cancelling has to come first, or it would remove the new request as well.
  client->cancelAll();
  logTrueEvent(GameEvents::LocalNotificationFired);
  client->schedule(freeCoinsRequest());
}

engine::NotificationRequest LocalNotificationHandler::freeCoinsRequest() {
  engine::NotificationRequest request;
  request.id = client ? client->nextIdentifier() : 0;
  // The default 24 hours become 86400 seconds.
  request.delaySeconds = hoursDelay * 3600.0;
  request.title = gameTitle;
  request.ticker = gameTitle;
  // The text is looked up while the request is built, so it is in the language chosen at that
  // moment.
  request.message = Game::GetLocTxt(localization::LKeys::LOCALNOTIFICATIONMESSAGE);
  request.sound = true;
  request.vibrationPatternMs = {500, 500, 500, 500, 500, 500};
  request.light = true;
  request.lightColor = {1.0f, 0.0f, 0.0f};
  request.lightOnMs = 1000;
  request.lightOffMs = 1000;
  request.smallIcon = "sync";
  request.smallIconColor = {0.0f, 0.5f, 0.0f};
  request.largeIcon = "app_icon";
  request.exactTiming = false;
  request.importance = engine::NotificationImportance::Max;
  request.callbackData = kRewardData;
  request.channelId = bundleIdentifier + ".notification";
  request.channelName = kChannelName;
  return request;
}

void LocalNotificationHandler::CheckForNotificationTap() {
  if (Game::didCheckForNotification) return;
  // Set before the wait, so a second call during the delay starts no second check.
  Game::didCheckForNotification = true;
  invoke("CheckForNotificationTapNow", kCheckDelay, [this] { CheckForNotificationTapNow(); });
}

void LocalNotificationHandler::CheckForNotificationTapNow() {
  if (client == nullptr) return;
  const std::optional<std::string> data = client->launchData();
  if (data) HandleNotification(*data);
}

void LocalNotificationHandler::HandleNotification(const std::string& callbackData) {
  // The data tells this notification from others; anything else is ignored without a dialog or an
  // event.
  if (callbackData != kRewardData) return;
  using localization::LKeys;
  if (showRewardDialog) {
    showRewardDialog(Game::GetLocTxt(LKeys::AWESOME), Game::GetLocTxt(LKeys::RECEIVEDFREECOINS),
                     Game::GetLocTxt(LKeys::OK), [](bool okPressed) {
                       // Paid only when the dialog closes with OK. The callback captures nothing,
                       // so it does not need the handler to be alive by then.
                       if (okPressed) PlayerProfile::AddCoins(kRewardCoins);
                     });
  }
  logTrueEvent(GameEvents::LocalNotificationTapped);
  if (client) client->cancelAll();
}

}  // namespace game
