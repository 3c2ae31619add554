#pragma once
// Paths and shapes of the ad service (two house networks served by
// ginrummy-server). Calls are HTTP POST with a JSON object body; success
// answers 200 with {"data": {...}}, failures in the backend's error shape
// (protocol/backend/BackendErrors.h). Pictures are plain GETs.
//
// Creative: {"id", "kind", "pictures": ["<address>", ...], "clickUrl",
//            "durationMs"}; a picture address that starts with "/" is on
//            the ad service itself. Several pictures are the frames of an
//            animation played over durationMs.
#include <string_view>

namespace protocol::ads {

// The two networks. The first serves banners, interstitials and rewarded
// videos for unit identifiers "PUBLISHER/NAME"; the second interstitials and
// rewarded videos for a game identifier and a placement.
inline constexpr std::string_view kFirstNetwork = "first";
inline constexpr std::string_view kSecondNetwork = "second";

inline constexpr std::string_view kBanner = "banner";
inline constexpr std::string_view kInterstitial = "interstitial";
inline constexpr std::string_view kRewarded = "rewarded";

// The second network's placements and the kinds they serve.
inline constexpr std::string_view kVideoPlacement = "video";                  // interstitial
inline constexpr std::string_view kRewardedVideoPlacement = "rewardedVideo";  // rewarded

// {"network", "unit"} -> {"view", "creative"}; the second network's unit is
// "<game id>/<placement>". NoFill (1201) when the unit is unknown or has no
// creative.
inline constexpr std::string_view kRequest = "/ads/request";
// {"view"} -> {}: the creative was shown (recorded once).
inline constexpr std::string_view kImpression = "/ads/impression";
// {"view"} -> {"clickUrl"}: the player followed the creative.
inline constexpr std::string_view kClick = "/ads/click";
// {"view"} -> {"token"}: a rewarded video was watched to its end (at least
// its duration after the impression). The token is signed and good once.
inline constexpr std::string_view kComplete = "/ads/complete";
// {"token"} -> {"view"}: the reward of a completed video is claimed; a
// token redeemed before answers RewardAlreadyClaimed, a forged one
// RewardTokenRejected.
inline constexpr std::string_view kRedeem = "/ads/redeem";
// GET /ads/media/<folder>/<file>.png
inline constexpr std::string_view kMedia = "/ads/media/";

}  // namespace protocol::ads
