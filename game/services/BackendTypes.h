#pragma once
// The records the game exchanges with its backend service: errors, analytics
// events, account information, leaderboard rows, friends and news.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace game {

struct BackendError {
  int Error = 0;
  std::string ErrorMessage;
  std::map<std::string, std::vector<std::string>> ErrorDetails;
};

// Analytics events; the service receives the member's name as text.
enum class GameEvents {
  Login,
  GameError,
  RateUs,
  ChangeLanguage,
  LocalNotificationFired,
  LocalNotificationTapped,
  ShareGame,
  FBShareGame,
  VisitKikiAdLink,
};
std::string_view gameEventName(GameEvents event);

// The single entry an analytics event may carry.
struct EventBody {
  std::string key;
  std::variant<std::string, bool> value;
};

struct UserAccountInfo {
  std::string backendID;
  std::string titleDisplayName;
  std::string avatarURL;
  std::string facebookID;
  std::string facebookFullName;
};

// Which picture shows a player: a guest avatar by its position, or the
// picture at an address (the scenes download it).
struct PlayerPicture {
  int guestAvatar = -1;
  std::string address;
};

// The whole text as a decimal integer; 0 for anything else (an avatar URL
// that is a guest picture's number, a stored counter).
int integerOr0(const std::string& text);

struct LeaderboardEntry {
  std::string backendID;
  std::string displayName;
  std::string avatarURL;
  int Position = 0;  // from 0
  int StatValue = 0;
};

struct FriendEntry {
  std::string backendID;
  std::string displayName;
  std::string avatarURL;
};

struct TitleNewsItem {
  std::string title;
  std::string body;
};

// What a login asks the service to deliver with it. A login always asks for
// all of it; the record is sent as it is.
struct InfoRequestParameters {
  bool GetUserAccountInfo = true;
  bool GetPlayerProfile = true;
  bool GetUserVirtualCurrency = true;
  bool GetTitleData = true;
  bool GetUserData = true;
  bool GetPlayerStatistics = true;
  bool ShowAvatarUrl = true;    // of ProfileConstraints
  bool ShowDisplayName = true;  // of ProfileConstraints
};

// The account's data that every successful login brings along.
struct LoginPayload {
  // Absent when the service sent no currencies: the coins then stay local.
  std::optional<std::map<std::string, int>> virtualCurrency;
  std::optional<UserAccountInfo> accountInfo;
  // The player profile's avatar address, when a profile came.
  std::optional<std::string> profileAvatarURL;
  std::map<std::string, std::string> userData;
  std::map<std::string, std::string> titleData;
  std::map<std::string, int> statistics;
};

struct LoginResult {
  std::string backendID;
  bool newlyCreated = false;
  LoginPayload payload;
};

}  // namespace game
