/*
 * Maps backend values: text from the service to integers, and event members to the names it
 * receives.
 */
#include "services/BackendTypes.h"

namespace game {

int integerOr0(const std::string& text) {
  try {
    size_t used = 0;
    const int value = std::stoi(text, &used);
    // stoi stops at the first character it cannot use: "12abc" gives 12 with used = 2 of 5, so the
    // result is 0.
    return used == text.size() ? value : 0;
  } catch (...) {
    return 0;
  }
}

std::string_view gameEventName(GameEvents event) {
  switch (event) {
    case GameEvents::Login: return "Login";
    case GameEvents::GameError: return "GameError";
    case GameEvents::RateUs: return "RateUs";
    case GameEvents::ChangeLanguage: return "ChangeLanguage";
    case GameEvents::LocalNotificationFired: return "LocalNotificationFired";
    case GameEvents::LocalNotificationTapped: return "LocalNotificationTapped";
    case GameEvents::ShareGame: return "ShareGame";
    case GameEvents::FBShareGame: return "FBShareGame";
    case GameEvents::VisitKikiAdLink: return "VisitKikiAdLink";
  }
  return "GameError";
}

}  // namespace game
