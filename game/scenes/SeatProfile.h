#pragma once
// A seat at the table: round avatar with the turn-timer ring, name, stake,
// a status line, the short-lived "PASS" bubble, and the banners of a gin, a
// big gin, an undercut and a won game.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "localization/LKeys.h"
#include "match/Timer.h"
#include "rules/Player.h"

namespace scenes {

class Profile : public engine::Component, public rules::SeatView, public match::TimerRing {
 public:
  // --- rules::SeatView
  void updateLocalProfileInfo(rules::Player& seat) override;
  void updateOtherProfileInfo(rules::Player& seat, const std::string& backendId, const std::string& avatarUrl) override;
  void enableProfiles() override;
  void hideProfile() override;
  void showBetAmountAnim() override;
  void hideBetAmount() override;
  void showGinAnim() override;
  void showBigGinAnim() override;
  void showUndercutAnim() override;
  void hideAllAnims() override;

  // --- match::TimerRing
  void setShown(bool shown) override;
  void setFill(float amount) override;

  void updatePlayerStatus(const std::string& status);
  // Shown for two seconds, then hidden (hidePassState).
  void updateWinType(const std::string& type, float seconds = 2.0f);
  void hidePassState();
  void playWinAnim();
  void showCaption(localization::LKeys caption);
  void setTurnIndicator(bool shown);

  // The avatar picture (a position in the configuration's guest avatars).
  void setAvatar(int guestAvatarPosition);
  // A picture from an address, downloaded in the background; the avatar
  // shown meanwhile stays when it fails.
  void setAvatarPicture(const std::string& url);
  const engine::render::Sprite& avatarSprite() const;
  const std::string& shownName() const;
  const std::string& shownWinType() const;
  bool winTypeShown() const;
  const std::string& bannerText() const;
  bool isShown() const;

  // Filled by the builder.
  engine::Node* mContent = nullptr;
  engine::ui::Image* mAvatar = nullptr;
  engine::ui::Text* mName = nullptr;
  engine::ui::Text* mBetAmount = nullptr;
  engine::Node* mBetPill = nullptr;
  engine::ui::Text* mCaption = nullptr;  // under the seat: the computer's level
  localization::LKeys mCaptionKey = localization::LKeys::CLASSIC;
  engine::ui::Text* mPlayerStatusText = nullptr;
  engine::Node* mWinTypeBubble = nullptr;
  engine::ui::Text* mWinType = nullptr;
  engine::Node* mTurnIndicator = nullptr;
  engine::ui::Image* mTurnEdge = nullptr;
  engine::ui::Image* mRing = nullptr;
  engine::Node* mRingTrack = nullptr;
  engine::Node* mBanner = nullptr;
  engine::ui::Text* mBannerText = nullptr;

 protected:
  void update() override;

 private:
  void showBanner(const std::string& text, engine::Color color);
  void showName(const std::string& name);
  float mPulse = 0.0f;
  std::function<void(const std::string&, std::function<void(engine::render::TexturePtr)>)> mFetch;
  std::uint64_t mPictureRequest = 0;  // a later picture wins over an earlier download
  bool mStakeInPot = false;           // the seat's stake went into this game's pot
};

// Builds a seat widget centred at `center` under `parent`; the status and
// banner open below the seat when `below`, otherwise above it. A banner
// always lies inside the design canvas.
Profile& buildSeatProfile(engine::Node& parent, const std::string& name, engine::Vec2 center, bool below);

}  // namespace scenes
