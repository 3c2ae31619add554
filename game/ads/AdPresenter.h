#pragma once
// What the player sees of an ad: the banner at the bottom of the screen,
// and a full-screen interstitial or rewarded video above everything else.
// An interstitial shows its close button after a short countdown; a
// rewarded video plays its frames over its duration with a countdown and a
// close button that ends it early, and at its end waits for the network to
// allow closing. Tapping the picture follows the ad.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace ads {

class AdPresenter : public engine::Component {
 public:
  static constexpr double kInterstitialCloseDelay = 3.0;
  // The standard phone banner, in design units at the bottom centre.
  static constexpr float kBannerWidth = 320.0f;
  static constexpr float kBannerHeight = 50.0f;

  struct FullScreen {
    std::vector<engine::render::TexturePtr> frames;
    double duration = 0;  // seconds the frames play over; the countdown of a rewarded video
    bool rewarded = false;
    std::function<void()> clicked;
    std::function<void()> countdownEnded;  // rewarded only
    std::function<void()> closed;
  };

  void showFullScreen(FullScreen ad);
  // A rewarded video that has ended may be closed now.
  void allowClose();
  bool showingFullScreen() const { return mShowing; }
  bool closeButtonShown() const;
  // Seconds left on the countdown (0 once it ended).
  double countdownLeft() const;
  // As the player's taps.
  void pressClose();
  void pressPicture();

  void setBanner(std::vector<engine::render::TexturePtr> frames, std::function<void()> clicked);
  void setBannerVisible(bool visible);
  bool bannerVisible() const;
  bool hasBanner() const { return !mBannerFrames.empty(); }

 protected:
  void awake() override;
  void update() override;

 private:
  void build();
  void endFullScreen();
  void refreshCountdown();

  engine::Ref<engine::Node> mOverlay, mBanner, mCloseButton, mCountdown, mProgress;
  engine::Ref<engine::ui::Image> mPicture, mBannerImage, mProgressFill;
  engine::Ref<engine::ui::Text> mCountdownText;
  FullScreen mAd;
  bool mShowing = false;
  bool mCountdownDone = false;
  bool mCloseAllowed = false;
  double mElapsed = 0;
  std::vector<engine::render::TexturePtr> mBannerFrames;
  std::function<void()> mBannerClicked;
};

}  // namespace ads
