#pragma once
// Error codes of the game backend service. Every failed call answers with
//   {"error": {"code": <number>, "name": "<Name>", "message": "...",
//              "details": {"<field>": ["...", ...]}}}
// and an HTTP status that matches the kind of failure.
#include <string_view>

namespace protocol::backend {

enum class ErrorCode : int {
  InvalidRequest = 1000,  // malformed JSON, wrong types, values out of range
  AccountNotFound = 1001,
  AccountAlreadyLinked = 1011,         // this account already has a social identity
  LinkedAccountAlreadyClaimed = 1012,  // the social identity belongs to another account
  InvalidSocialToken = 1013,
  InvalidDisplayName = 1058,
  NotAuthorized = 1089,  // missing, unknown or expired session ticket
  RequestTooLarge = 1090,
  UnknownPath = 1091,
  MethodNotAllowed = 1092,
  DataLimitExceeded = 1100,  // too many player-data keys on the account
  UnknownStatistic = 1101,
  UnknownCurrency = 1102,
  ServiceUnavailable = 1123,  // storage or the social network cannot be reached
  UsersAlreadyFriends = 1183,
  TooManyRequests = 1199,
  NoFill = 1201,               // the ad service has no creative for the unit
  AdViewNotFound = 1202,       // no such ad view, or not of a kind that allows the call
  RewardNotEarned = 1203,      // the rewarded video was not watched to its end
  RewardTokenRejected = 1204,  // a forged, expired or unknown completion token
  RewardAlreadyClaimed = 1205, // the completion token was redeemed before
};

constexpr std::string_view errorName(ErrorCode code) {
  switch (code) {
    case ErrorCode::InvalidRequest: return "InvalidRequest";
    case ErrorCode::AccountNotFound: return "AccountNotFound";
    case ErrorCode::AccountAlreadyLinked: return "AccountAlreadyLinked";
    case ErrorCode::LinkedAccountAlreadyClaimed: return "LinkedAccountAlreadyClaimed";
    case ErrorCode::InvalidSocialToken: return "InvalidSocialToken";
    case ErrorCode::InvalidDisplayName: return "InvalidDisplayName";
    case ErrorCode::NotAuthorized: return "NotAuthorized";
    case ErrorCode::RequestTooLarge: return "RequestTooLarge";
    case ErrorCode::UnknownPath: return "UnknownPath";
    case ErrorCode::MethodNotAllowed: return "MethodNotAllowed";
    case ErrorCode::DataLimitExceeded: return "DataLimitExceeded";
    case ErrorCode::UnknownStatistic: return "UnknownStatistic";
    case ErrorCode::UnknownCurrency: return "UnknownCurrency";
    case ErrorCode::ServiceUnavailable: return "ServiceUnavailable";
    case ErrorCode::UsersAlreadyFriends: return "UsersAlreadyFriends";
    case ErrorCode::TooManyRequests: return "TooManyRequests";
    case ErrorCode::NoFill: return "NoFill";
    case ErrorCode::AdViewNotFound: return "AdViewNotFound";
    case ErrorCode::RewardNotEarned: return "RewardNotEarned";
    case ErrorCode::RewardTokenRejected: return "RewardTokenRejected";
    case ErrorCode::RewardAlreadyClaimed: return "RewardAlreadyClaimed";
  }
  return "Unknown";
}

constexpr int httpStatus(ErrorCode code) {
  switch (code) {
    case ErrorCode::NotAuthorized: return 401;
    case ErrorCode::AccountNotFound:
    case ErrorCode::AdViewNotFound:
    case ErrorCode::NoFill:
    case ErrorCode::UnknownPath: return 404;
    case ErrorCode::RewardTokenRejected: return 403;
    case ErrorCode::RewardAlreadyClaimed: return 409;
    case ErrorCode::MethodNotAllowed: return 405;
    case ErrorCode::RequestTooLarge: return 413;
    case ErrorCode::TooManyRequests: return 429;
    case ErrorCode::ServiceUnavailable: return 503;
    default: return 400;
  }
}

}  // namespace protocol::backend
