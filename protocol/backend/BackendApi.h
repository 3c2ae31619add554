#pragma once
// Paths and shapes of the game backend service. Every call is an HTTP POST
// with a JSON object body; success answers 200 with {"data": {...}}.
// Every call except the two logins carries the session ticket of the login
// in the header below.
//
// Login answer (both logins):
//   {"accountId", "sessionTicket", "ticketExpires" (ms), "newlyCreated",
//    "payload": {"virtualCurrency": {"CN": 1000},
//                "accountInfo": <account info>,
//                "playerProfile": {"accountId", "displayName", "avatarUrl"},
//                "userData": {"<key>": {"value", "permission", "lastUpdated"}},
//                "titleData": {"<key>": "<value>"},
//                "statistics": [{"name", "value", "version"}]}}
// Account info:
//   {"accountId", "created" (ms), "displayName", "avatarUrl",
//    "socialInfo": {"id", "fullName"} or null}
// Leaderboard entry:
//   {"position" (0-based), "accountId", "displayName", "avatarUrl", "statValue"}
#include <string_view>

namespace protocol::backend {

inline constexpr std::string_view kTicketHeader = "x-session-ticket";
inline constexpr std::string_view kCurrencyCoins = "CN";
inline constexpr std::string_view kHighScoreLeaderboard = "HighScoreLeaderboard";
inline constexpr std::string_view kWeeklyLeaderboard = "WeeklyLeaderboard";

// {"customId", "createAccount"}
inline constexpr std::string_view kLoginWithCustomId = "/api/login/custom";
// {"accessToken", "createAccount"}
inline constexpr std::string_view kLoginWithSocial = "/api/login/social";
// {} -> {}; the call's own ticket stops being valid
inline constexpr std::string_view kLogout = "/api/logout";
// {"accessToken"} -> {}
inline constexpr std::string_view kLinkSocial = "/api/account/link-social";
// {"accountId"?} -> {"accountInfo"}; without an id, the caller's own
inline constexpr std::string_view kAccountInfo = "/api/account/info";
// {"displayName"} -> {"displayName"} as kept (composed, NFC); 1 to 25 characters and at most
// 200 bytes, something visible, no control characters or direction overrides

inline constexpr std::string_view kUpdateDisplayName = "/api/account/display-name";
// {"imageUrl"} -> {}; an http or https address, a guest picture's number (1 to 3 digits) or ""
inline constexpr std::string_view kUpdateAvatarUrl = "/api/account/avatar";
// {"accountId"?, "keys"?: [...]} -> {"data": {"<key>": {"value", "permission", "lastUpdated"}}}
// another player's account shows only its public keys
inline constexpr std::string_view kGetUserData = "/api/data/get";
// {"data": {"<key>": "<value>"}, "permission": "Private" | "Public"} -> {}
inline constexpr std::string_view kUpdateUserData = "/api/data/update";
// {"virtualCurrency", "amount" >= 0} -> {"virtualCurrency", "balance", "balanceChange"}
inline constexpr std::string_view kAddCurrency = "/api/currency/add";
inline constexpr std::string_view kSubtractCurrency = "/api/currency/subtract";
// {"statistics": [{"name", "value"}]} -> {}
inline constexpr std::string_view kUpdateStatistics = "/api/statistics/update";
// {} -> {"statistics": [{"name", "value", "version"}]}
inline constexpr std::string_view kGetStatistics = "/api/statistics/get";
// {"statisticName", "startPosition"?, "maxResultsCount"?} -> {"entries": [...], "version"}
inline constexpr std::string_view kLeaderboardTop = "/api/leaderboard/top";
// {"statisticName", "maxResultsCount"?} -> {"entries": [...], "version"}
inline constexpr std::string_view kLeaderboardAround = "/api/leaderboard/around";
// {"includeSocialFriends"?} -> {"friends": [{"accountId", "displayName", "avatarUrl",
//                                             "socialId", "viaSocial"}]}
inline constexpr std::string_view kFriendsList = "/api/friends/list";
// {"friendAccountId"} -> {}
inline constexpr std::string_view kAddFriend = "/api/friends/add";
// {"keys"?: [...]} -> {"data": {"<key>": "<value>"}}
inline constexpr std::string_view kTitleData = "/api/title/data";
// {"count"?} -> {"news": [{"newsId", "timestamp", "title", "body"}]}, newest first
inline constexpr std::string_view kTitleNews = "/api/title/news";
// {"eventName", "body"?: {"<key>": string | boolean | number}} -> {}
inline constexpr std::string_view kWriteEvent = "/api/events/write";

}  // namespace protocol::backend
