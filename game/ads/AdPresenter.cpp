/*
 * Builds the nodes for the banner and the full-screen overlay once in awake; the other methods
 * rely on them and only fill, show or hide them. A full-screen ad starts in showFullScreen, is
 * advanced by update, which moves the clock, the frame and the countdown, and finishes in
 * endFullScreen, which reports the closing. When the countdown runs out an interstitial gains its
 * close button, while a rewarded video loses its own until allowClose. The banner has separate
 * frames and a separate callback, and does not depend on the full-screen state.
 */
#include "ads/AdPresenter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/ButtonBase.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ads {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::ui::Image;
using engine::ui::Text;

namespace {

// Vertical anchors run downwards: y = 1 is the bottom edge and y = 0 the top, so {1, 0} with the
// offset {-24, 20} lies inwards from the top right corner.
Node& placed(Node& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
  Node& node = parent.createChild(std::move(name));
  auto& rect = engine::ui::rectOf(node);
  rect.setAnchor(anchor);
  rect.setPivot(pivot);
  rect.setSizeDelta(size);
  rect.setAnchoredPosition(position);
  return node;
}

// Images let taps through unless blocks is set, so decoration does not swallow them.
Image& fill(Node& node, Color color, float radius = 0, bool blocks = false) {
  Image& image = node.addComponent<Image>();
  image.setColor(color);
  image.setCornerRadius(radius);
  image.setRaycastTarget(blocks);
  return image;
}

Text& caption(Node& node, float size, Color color) {
  Text& text = node.addComponent<Text>();
  text.setFontSize(size);
  text.setBold(true);
  text.setColor(color);
  text.setAlignment(engine::render::HorizontalAlign::Center, engine::render::VerticalAlign::Middle);
  return text;
}

// The frame of an animation `elapsed` seconds into `duration`.
const engine::render::TexturePtr& frameAt(const std::vector<engine::render::TexturePtr>& frames, double elapsed,
                                          double duration) {
  // Needs at least one frame. Leaving here without a duration also keeps the division below away
  // from zero.
  if (frames.size() == 1 || duration <= 0) return frames.front();
  const double each = duration / static_cast<double>(frames.size());
  // Four frames over 2 s last 0.5 s each, so 1.2 s gives index 2. At exactly 2 s the index would
  // be 4, which the min below brings back to the last frame.
  const auto index = static_cast<std::size_t>(std::max(0.0, elapsed) / each);
  return frames[std::min(index, frames.size() - 1)];
}

}  // namespace

void AdPresenter::awake() { build(); }

void AdPresenter::build() {
  Node& root = node();
  engine::ui::rectOf(root).stretch();

  Node& banner = placed(root, "AdBanner", {0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {kBannerWidth, kBannerHeight});
  mBannerImage = engine::refTo(fill(banner, Color{1, 1, 1, 1}, 0, true));
  mBannerImage->setPreserveAspect(true);
  // The callback is looked up at the tap, so setBanner can exchange it without subscribing again.
  banner.addComponent<engine::ui::ButtonBase>().onClick.subscribe([this] {
    if (mBannerClicked) mBannerClicked();
  });
  banner.setActive(false);
  mBanner = engine::refTo(banner);

  Node& overlay = root.createChild("AdFullScreen");
  engine::ui::rectOf(overlay).stretch();
  fill(overlay, Color{0.02f, 0.02f, 0.04f, 1.0f}, 0, true);  // nothing below takes a tap meanwhile
  Node& pictureNode = overlay.createChild("Picture");
  engine::ui::rectOf(pictureNode).stretch(40, 40, 40, 60);
  mPicture = engine::refTo(fill(pictureNode, Color{1, 1, 1, 1}, 0, true));
  mPicture->setPreserveAspect(true);
  pictureNode.addComponent<engine::ui::ButtonBase>().onClick.subscribe([this] { pressPicture(); });

  Node& countdown = placed(overlay, "Countdown", {1, 0}, {1, 0}, {-24, 20}, {64, 64});
  fill(countdown, Color{0, 0, 0, 0.6f}, 32);
  mCountdownText = engine::refTo(caption(countdown.createChild("Seconds"), 30, Color{1, 1, 1, 1}));
  engine::ui::rectOf(mCountdownText->node()).stretch();
  mCountdown = engine::refTo(countdown);

  Node& close = placed(overlay, "Close", {1, 0}, {1, 0}, {-24, 20}, {64, 64});
  fill(close, Color{1, 1, 1, 0.92f}, 32, true);
  Node& cross = close.createChild("Cross");
  engine::ui::rectOf(cross).stretch();
  caption(cross, 34, Color{0.1f, 0.1f, 0.12f, 1}).setText("\u2715");
  close.addComponent<engine::ui::ButtonBase>().onClick.subscribe([this] { pressClose(); });
  mCloseButton = engine::refTo(close);

  Node& progress = placed(overlay, "Progress", {0.5f, 1}, {0.5f, 1}, {0, -24}, {1000, 10});
  fill(progress, Color{1, 1, 1, 0.2f}, 5);
  Node& progressFill = progress.createChild("Fill");
  auto& fillRect = engine::ui::rectOf(progressFill);
  // Both anchors sit on the left edge and the pivot is on the left too, so the width set in
  // refreshCountdown grows rightwards from zero.
  fillRect.setAnchors({0, 0}, {0, 1});
  fillRect.setPivot({0, 0.5f});
  fillRect.setSizeDelta({0, 0});
  fillRect.setAnchoredPosition({0, 0});
  mProgressFill = engine::refTo(fill(progressFill, Color{0.96f, 0.77f, 0.26f, 1}, 5));
  mProgress = engine::refTo(progress);

  overlay.setActive(false);
  mOverlay = engine::refTo(overlay);
}

void AdPresenter::showFullScreen(FullScreen ad) {
  // An ad without frames is ignored and none of its callbacks runs; frames.front() below depends
  // on this.
  if (ad.frames.empty()) return;
  // Takes the place of an ad still on screen without calling that one's closed, so callers check
  // showingFullScreen first.
  mAd = std::move(ad);
  mShowing = true;
  mCountdownDone = false;
  mCloseAllowed = false;
  mElapsed = 0;
  mPicture->setTexture(mAd.frames.front());
  mProgress->setActive(mAd.rewarded);
  mOverlay->setActive(true);
  // The close button of a rewarded video is there from the start: it ends
  // the video early, without the reward.
  mCloseButton->setActive(mAd.rewarded);
  // Run after the state is reset, so the first picture does not carry the previous ad's countdown
  // or progress.
  refreshCountdown();
}

double AdPresenter::countdownLeft() const {
  if (!mShowing) return 0;
  // The duration of an interstitial only paces its frames; its countdown is always the fixed
  // delay.
  const double total = mAd.rewarded ? mAd.duration : kInterstitialCloseDelay;
  return std::max(0.0, total - mElapsed);
}

bool AdPresenter::closeButtonShown() const { return mShowing && mCloseButton->activeSelf(); }

void AdPresenter::refreshCountdown() {
  const double left = countdownLeft();
  const bool counting = left > 0;
  mCountdown->setActive(counting);
  if (mAd.rewarded) {
    // Beside the close button, so both show.
    engine::ui::rectOf(*mCountdown).setAnchoredPosition({-100, 20});
  } else {
    engine::ui::rectOf(*mCountdown).setAnchoredPosition({-24, 20});
  }
  // Rounded up, so 2.1 s left reads 3 and the number stays at 1 until the countdown ends.
  mCountdownText->setText(std::to_string(static_cast<int>(std::ceil(left))));
  if (mAd.rewarded && mAd.duration > 0) {
    const float share = static_cast<float>(std::min(1.0, mElapsed / mAd.duration));
    // 1000 is the width build gives the bar: 5 s into a 20 s video makes the fill 250 wide.
    engine::ui::rectOf(mProgressFill->node()).setSizeDelta({1000.0f * share, 0});
  }
}

void AdPresenter::update() {
  if (!mShowing) return;
  mElapsed += time().deltaTimePrecise();
  // Without a duration the frames share the interstitial delay, which also keeps fmod from
  // dividing by zero.
  const double playFor = mAd.duration > 0 ? mAd.duration : kInterstitialCloseDelay;
  // The remainder makes the frames loop: with a duration of 2 s, 5 s elapsed shows the frame for 1
  // s.
  mPicture->setTexture(frameAt(mAd.frames, std::fmod(mElapsed, playFor), playFor));
  // A finished rewarded video holds its last frame instead of starting over while it waits to be
  // closed.
  if (mAd.rewarded && mElapsed >= mAd.duration) mPicture->setTexture(mAd.frames.back());
  refreshCountdown();
  // The frames go on after the countdown, but what follows runs once per ad.
  if (mCountdownDone || countdownLeft() > 0) return;
  mCountdownDone = true;
  if (!mAd.rewarded) {
    mCloseButton->setActive(true);
    return;
  }
  // The end of the video: the close button waits for the network's word.
  mCloseButton->setActive(false);
  // Comes last because the answer may arrive within this call and lead straight to allowClose;
  // hiding the button afterwards would leave the viewer unable to close.
  if (mAd.countdownEnded) mAd.countdownEnded();
}

void AdPresenter::allowClose() {
  // The network's answer can come after the ad has gone, and then changes nothing.
  if (!mShowing) return;
  mCloseAllowed = true;
  mCloseButton->setActive(true);
}

void AdPresenter::pressClose() {
  // The same rule holds for calls from code as for taps: no closing while the button is hidden.
  if (!closeButtonShown()) return;
  endFullScreen();
}

void AdPresenter::pressPicture() {
  if (mShowing && mAd.clicked) mAd.clicked();
}

void AdPresenter::endFullScreen() {
  mShowing = false;
  mOverlay->setActive(false);
  // Moved out before mAd is cleared and called last, because closed may start the next ad;
  // clearing afterwards would wipe that one.
  auto closed = std::move(mAd.closed);
  mAd = FullScreen{};
  if (closed) closed();
}

// Exchanges pictures and callback but leaves the visibility as it was.
void AdPresenter::setBanner(std::vector<engine::render::TexturePtr> frames, std::function<void()> clicked) {
  mBannerFrames = std::move(frames);
  mBannerClicked = std::move(clicked);
  if (!mBannerFrames.empty()) mBannerImage->setTexture(mBannerFrames.front());
}

// A request without frames is not remembered: once frames arrive, it has to be made again.
void AdPresenter::setBannerVisible(bool visible) { mBanner->setActive(visible && hasBanner()); }

bool AdPresenter::bannerVisible() const { return mBanner->activeSelf(); }

}  // namespace ads
