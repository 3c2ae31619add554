/*
 * Maps an analytics event to the text sent for it; the switch has no default, so a value outside
 * the enumerators falls through to the last return and is reported as "GameError".
 */
#include "services/BackendTypes.h"

namespace game {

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
