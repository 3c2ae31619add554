#pragma once
// The screens and windows of the interface. The order of the screens matters:
// the intro's back key steps from a screen numbered 3 or more to the one
// before it, and the game scene toggles pause on screens below 6.
#include <cstdint>

namespace game {

enum class UIScreens : int32_t {
  SplashScreen = 0,
  LoginScreen = 1,
  MainMenuScreen = 2,
  SettingsScreen = 3,
  PauseScreen = 4,
  GameplayScreen = 5,
  GameOverScreen = 6,
};

enum class UIWindows : int32_t {
  GuestLoginWindow = 0,
  StoreWindow = 1,
  ProfileWindow = 2,
  AchievementsWindow = 3,
  LeaderboardWindow = 4,
  UpdateProfileWindow = 5,
  InviteFacebookFriendsWindow = 6,
  FriendsWindow = 7,
  HowToPlayWindow = 8,
  DailyRewardWindow = 9,
  GameRulesWindow = 10,
  MoreGamesWindow = 11,
  ChatWindow = 12,
  TitleNewsWindow = 13,
  KikiAdsWindow = 14,
  GameModeSelWindow = 15,
  PlayWithFrndsWindow = 16,
  BetSelectionWindow = 17,
};

}  // namespace game
