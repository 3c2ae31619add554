// Loading the account's data that a login delivers, and the coins' mirror on
// the service.
#include "services/AchievementsHandler.h"
#include "services/BackendManager.h"
#include "services/Game.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"

namespace game {

void BackendManager::ProcessPlayerDataPayLoad(const LoginPayload& payload) {
  // 1. The coins: the service's balance, when it sent one.
  if (payload.virtualCurrency) {
    const auto coins = payload.virtualCurrency->find("CN");
    PlayerProfile::InitCurrency(coins == payload.virtualCurrency->end() ? 0 : coins->second);
  }
  // 2. The name: the account's, else the one typed on this device.
  if (payload.accountInfo && !payload.accountInfo->titleDisplayName.empty())
    PlayerProfile::setPlayerName(payload.accountInfo->titleDisplayName);
  if (PlayerProfile::playerName().empty()) UpdateUserTitleDisplayName(PlayerPreference::playerName());
  // 3. The account as this login delivered it.
  completeUserData = payload.userData;
  userAccountInfo = payload.accountInfo;
  completeTitleData = payload.titleData;
  // 4. Achievements.
  if (achievements != nullptr) {
    const auto saved = GetLocalPlayerTitleDataValue(AchievementsHandler::kPlayerDataKey);
    if (saved && !saved->empty())
      achievements->LoadAchievementsData(*saved);
    else
      achievements->CreateNewAchievementsData();
  }
  // 5. "adsRemoved" is read but not used; a new account gets "false".
  if (!GetLocalPlayerTitleDataValue("adsRemoved")) UpdateUserData("adsRemoved", "false", true);
  // 6. The guest avatar.
  if (guestAvatarIndex == -1) guestAvatarIndex = integerOr0(GetLocalUserAvatarURL());
  if (PlayerPreference::loginType() == LoginType::Guest)
    UpdateUserAvatarURL(std::to_string(PlayerPreference::avatarIndex()));
  // 7. Experience.
  if (const auto xp = GetLocalPlayerTitleDataValue("playerXP"))
    PlayerProfile::setPlayerXP(integerOr0(*xp));
  else
    UpdateUserData("playerXP", "0", true);
  // 8. A social-network login completes its achievement.
  if (PlayerPreference::loginType() == LoginType::Facebook && achievements != nullptr)
    achievements->MarkAchievementAsCompleted("loginwithfacebook");
  // 9. Title data.
  applyTitleData();
  // 10.
  onBackendSetupCompleteEvent.invoke(true);
}

void BackendManager::LoadGamesCounters() {
  GetLocalPlayerTitleData("gamesPlayed", [](bool found, const std::string& value) {
    PlayerProfile::setGamesPlayed(found ? integerOr0(value) : 0);
  });
  GetLocalPlayerTitleData("gamesWon", [](bool found, const std::string& value) {
    PlayerProfile::setGamesWon(found ? integerOr0(value) : 0);
  });
}

void BackendManager::applyTitleData() {
  if (const auto found = completeTitleData.find("relaygameversion"); found != completeTitleData.end())
    Game::relayRemoteGameVersion = integerOr0(found->second);
  if (const auto found = completeTitleData.find("crosspromotiondata"); found != completeTitleData.end())
    crossPromotionDataJSON = found->second;
  if (const auto found = completeTitleData.find("adnetpriority"); found != completeTitleData.end())
    Game::adnetPriority = integerOr0(found->second);
}

void BackendManager::installCurrencyHooks() {
  ServiceHooks& hooks = ServiceHooks::get();
  auto mirror = [](bool add) {
    return [add](int amount, ServiceHooks::CurrencyResult done) {
      BackendManager* self = instance;
      if (self == nullptr || !self->canSendRequests()) return;
      auto answer = [done](const BackendService::Failure& failure, int balance) {
        if (done) done(!failure, balance, failure ? failure->ErrorMessage : std::string());
      };
      // The service takes amounts of 0 and more; a negative add is a subtraction.
      const bool adding = add == (amount >= 0);
      const int size = amount >= 0 ? amount : -amount;
      if (adding)
        self->mService->addVirtualCurrency(size, answer);
      else
        self->mService->subtractVirtualCurrency(size, answer);
    };
  };
  hooks.addVirtualCurrency = mirror(true);
  hooks.subtractVirtualCurrency = mirror(false);
}

}  // namespace game
