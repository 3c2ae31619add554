/*
 * Builds a player's seat at the table and keeps its name, picture, stake, turn ring and banners up
 * to date. buildSeatProfile creates the nodes with the content hidden and stores pointers to them
 * in a Profile; the two ProfileInfo methods then fill the seat and show it. Pictures may arrive
 * late through callbacks, so setAvatar and setAvatarPicture raise the shared counter
 * mPictureRequest, and an answer that carries an older number is dropped.
 */
#include "scenes/SeatProfile.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/Tweens.h"
#include "engine/core/World.h"
#include "engine/render/Geometry.h"
#include "engine/ui/RectTransform.h"
#include "frontend/ui/UILocalizedText.h"
#include "scenes/SceneServices.h"
#include "scenes/SocialPictures.h"
#include "scenes/UiKit.h"
#include "services/BackendManager.h"
#include "services/FacebookManager.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"

namespace scenes {

using engine::Node;
using engine::render::HorizontalAlign;
namespace palette = kit::palette;

namespace {
constexpr engine::Vec2 kSize{270.0f, 96.0f};
constexpr float kAvatar = 78.0f;
constexpr engine::Vec2 kBannerSize{300.0f, 64.0f};
constexpr float kBannerGap = 8.0f;  // between the seat and its banner

// Moves a node pinned in its parent so that its rectangle, at full size,
// lies inside the design canvas, which the window always shows whole.
void keepInsideCanvas(Node& node) {
  auto* rect = node.getComponent<engine::ui::RectTransform>();
  if (!rect) return;
  const engine::Vec2 size = rect->size();
  const engine::Vec3 at = node.position();  // the pivot, the centre, in design space
  // For a banner 300 wide, the centre may not come closer than 150 to the left edge: a centre at x
  // = 100 becomes 150.
  const float x = std::clamp(at.x, size.x * 0.5f, engine::render::kDesignSize.x - size.x * 0.5f);
  const float y = std::clamp(at.y, size.y * 0.5f, engine::render::kDesignSize.y - size.y * 0.5f);
  if (x == at.x && y == at.y) return;
  // The node's position and its anchored position are measured from different origins, so the
  // correction is applied as a difference: in the example above, 50 is added to the anchored x.
  const engine::Vec2 anchored = rect->anchoredPosition();
  rect->setAnchoredPosition({anchored.x + x - at.x, anchored.y + y - at.y});
}
}  // namespace

void Profile::setAvatar(int position) {
  if (!mAvatar) return;
  // Raised before the position is checked, so even a position out of range cancels a pending
  // download. The picture shown then stays as it is.
  ++mPictureRequest;
  const std::vector<std::string> names = game::ServiceHooks::get().guestAvatarNames();
  SceneServices* s = services();
  if (!s || position < 0 || size_t(position) >= names.size()) return;
  if (auto texture = s->picture("avatars/" + names[size_t(position)] + ".png")) {
    mAvatar->setTexture(texture);
    mAvatar->setColor({1, 1, 1, 1});
  }
}

void Profile::setAvatarPicture(const std::string& url) {
  // A refused address leaves both the picture and the counter alone, so a request already under
  // way can still finish.
  if (!mAvatar || !game::isDownloadableAddress(url)) return;
  if (!mFetch) mFetch = socialPictureFetch();
  if (!mFetch) return;
  // For example, if this request takes number 6 and setAvatar then raises the counter to 7, the
  // answer to 6 no longer matches and is ignored.
  const std::uint64_t request = ++mPictureRequest;
  // The seat can be destroyed while the download runs, so the callback goes through this reference
  // and not through `this`.
  auto self = engine::refTo(*this);
  mFetch(url, [self, request](engine::render::TexturePtr texture) {
    Profile* profile = self.get();
    // A failed download brings a null texture and leaves the earlier picture in place.
    if (!profile || !texture || profile->mPictureRequest != request || !profile->mAvatar) return;
    profile->mAvatar->setTexture(texture);
    profile->mAvatar->setColor({1, 1, 1, 1});
  });
}

const engine::render::Sprite& Profile::avatarSprite() const {
  // Gives the method something to return a reference to when there is no image; a local object
  // would be gone on return. The text getters below do the same.
  static const engine::render::Sprite none;
  return mAvatar ? mAvatar->sprite() : none;
}

const std::string& Profile::shownName() const {
  static const std::string none;
  return mName ? mName->text() : none;
}

const std::string& Profile::shownWinType() const {
  static const std::string none;
  return mWinType ? mWinType->text() : none;
}

bool Profile::winTypeShown() const { return mWinTypeBubble && mWinTypeBubble->activeSelf(); }
bool Profile::isShown() const { return mContent && mContent->activeSelf(); }

const std::string& Profile::bannerText() const {
  static const std::string none;
  // The label keeps its last words after the banner closes, so the banner has to be active for
  // them to count as shown.
  return mBannerText && mBanner && mBanner->activeSelf() ? mBannerText->text() : none;
}

void Profile::updateLocalProfileInfo(rules::Player& seat) {
  // The name is also written into the seat, so the caller's player is changed here, not just
  // displayed.
  seat.mName = game::PlayerProfile::playerName();
  showName(seat.mName);
  if (mBetAmount) mBetAmount->setText(std::string("-").append(std::to_string(seat.mBetAmount)));
  // The guest picture has to come before the network's. In the reverse order setAvatar would raise
  // the counter and the download's answer would be dropped.
  if (game::PlayerPreference::store()) setAvatar(game::PlayerPreference::avatarIndex());
  // A player of the social login sits with the network's picture.
  if (game::PlayerPreference::store() && game::PlayerPreference::loginType() == game::LoginType::Facebook &&
      game::BackendManager::instance) {
    setAvatarPicture(game::BackendManager::instance->profileURL);
  }
  enableProfiles();
}

void Profile::updateOtherProfileInfo(rules::Player& seat, const std::string& backendId, const std::string& avatarUrl) {
  showName(seat.mName);
  if (mBetAmount) mBetAmount->setText(std::string("-").append(std::to_string(seat.mBetAmount)));
  // A guest picture at once (the first one while an address downloads); the
  // backend then says which picture the player really has.
  setAvatar(game::integerOr0(avatarUrl));
  enableProfiles();
  auto* backend = game::BackendManager::instance;
  if (!backend) return;
  // Read after setAvatar has raised the counter, and not raised again: the backend's answer counts
  // only if no other picture was asked for in the meantime.
  const std::uint64_t request = mPictureRequest;
  auto self = engine::refTo(*this);
  // No answer keeps the guest picture. An address wins over the guest avatar number, which is used
  // only when the address is empty.
  backend->GetProfileImage(backendId, avatarUrl, [self, request](const std::optional<game::PlayerPicture>& image) {
    Profile* profile = self.get();
    if (!profile || !image || profile->mPictureRequest != request) return;
    if (!image->address.empty())
      profile->setAvatarPicture(image->address);
    else
      profile->setAvatar(image->guestAvatar);
  });
}

void Profile::showName(const std::string& name) {
  // A long name is cut to the panel with an ellipsis rather than running
  // past its edge; the seat keeps the whole name.
  if (mName) engine::ui::setTextEllipsized(*mName, name);
}

void Profile::enableProfiles() {
  if (mContent) mContent->setActive(true);
  // A new round hides the stake with the rest of the old round's table; the
  // stake stays in the pot for the whole game, so it shows again with the seat.
  if (mBetPill) mBetPill->setActive(mStakeInPot);
}

void Profile::hideProfile() {
  // Hides the content only. The status line, the bubble and the banner hang from the root and have
  // to be hidden by their own methods.
  if (mContent) mContent->setActive(false);
}

void Profile::showBetAmountAnim() {
  // Remembered even when there is no pill, because enableProfiles reads it to decide whether the
  // stake shows again.
  mStakeInPot = true;
  if (!mBetPill) return;
  mBetPill->setActive(true);
  kit::scaleNode(*this, *mBetPill, 1.6f, 1.0f, 0.45f).setEase(engine::Ease::OutBounce);
}

void Profile::hideBetAmount() {
  // Leaves mStakeInPot as it is, so the next enableProfiles brings the pill back.
  if (mBetPill) mBetPill->setActive(false);
}

// Opens the banner with the given words. It has no timer and stays until hideAllAnims closes it.
void Profile::showBanner(const std::string& text, engine::Color color) {
  if (!mBanner || !mBannerText) return;
  hidePassState();  // the bubble sits where the banner opens
  mBannerText->setText(text);
  mBannerText->setColor(color);
  mBanner->setActive(true);
  // Done before the scaling starts, so the place is worked out for the full size and not for the
  // small first step. A banner moved once stays moved, and the next call finds nothing to correct.
  keepInsideCanvas(*mBanner);
  kit::scaleNode(*this, *mBanner, 0.2f, 1.0f, 0.5f).setEase(engine::Ease::OutBounce);
}

void Profile::showGinAnim() { showBanner(localize(localization::LKeys::GIN), palette::gold); }
void Profile::showBigGinAnim() { showBanner(localize(localization::LKeys::BIGGIN), {1.0f, 0.55f, 0.95f, 1.0f}); }
void Profile::showUndercutAnim() { showBanner(localize(localization::LKeys::UNDERCUT), {0.55f, 0.85f, 1.0f, 1.0f}); }
void Profile::showCaption(localization::LKeys caption) {
  if (!mCaption) return;
  // Stored first, because both ways below read the key from this member: Refresh through the
  // function given earlier, or followLanguage through the one given now. Only a caption without
  // the component gets a new one, so repeated calls don't stack them.
  mCaptionKey = caption;
  if (auto* shown = mCaption->node().getComponent<localization::UILocalizedText>())
    shown->Refresh();
  else
    localization::followLanguage(*mCaption, [this] { return localize(mCaptionKey); });
}

void Profile::playWinAnim() { showBanner(localize(localization::LKeys::WINNER), palette::gold); }

void Profile::hideAllAnims() {
  if (mBanner) mBanner->setActive(false);
  hidePassState();
}

void Profile::setShown(bool shown) {
  if (mRing) mRing->node().setActive(shown);
  if (mRingTrack) mRingTrack->setActive(shown);
}

void Profile::setFill(float amount) {
  if (!mRing) return;
  // The ring gets the amount as given; only the colour needs it clamped.
  mRing->setFillAmount(amount);
  // Green to amber to red as the turn runs out.
  const float t = std::clamp(amount, 0.0f, 1.0f);
  // At t = 0 this is (0.3, 0.85, 0.3), green; at 0.5 it is (0.65, 0.70, 0.3); at 1 it is (1.0,
  // 0.25, 0.3), red. Squaring t keeps the green high through the first half.
  mRing->setColor({0.3f + 0.7f * t, 0.85f - 0.6f * t * t, 0.3f, 1.0f});
}

void Profile::updatePlayerStatus(const std::string& status) {
  if (!mPlayerStatusText) return;
  mPlayerStatusText->setText(status);
  // An empty status hides the label, so callers clear it by passing an empty string.
  mPlayerStatusText->node().setActive(!status.empty());
}

void Profile::updateWinType(const std::string& type, float seconds) {
  if (!mWinType || !mWinTypeBubble) return;
  mWinType->setText(type);
  mWinTypeBubble->setActive(true);
  kit::scaleNode(*this, *mWinTypeBubble, 0.5f, 1.0f, 0.25f).setEase(engine::Ease::OutCubic);
  // The timer has a name so that hidePassState can cancel it when the bubble is closed early.
  invoke("hidePassState", seconds, [this] { hidePassState(); });
}

void Profile::hidePassState() {
  // Without this, a timer left from a bubble closed early could close a later one too soon.
  cancelInvoke("hidePassState");
  if (mWinTypeBubble) mWinTypeBubble->setActive(false);
}

void Profile::setTurnIndicator(bool shown) {
  if (mTurnIndicator) mTurnIndicator->setActive(shown);
  // Each turn starts the pulse from the same point, where the sine is zero and the edge's alpha is
  // 0.55.
  mPulse = 0.0f;
}

void Profile::update() {
  // The seat whose turn it is breathes a soft light.
  if (!mTurnIndicator || !mTurnIndicator->activeInHierarchy()) return;
  mPulse += time().deltaTime();
  if (mTurnEdge) {
    // The alpha swings between 0.20 and 0.90, and one breath takes 2π / 4, about 1.6 seconds.
    const float a = 0.55f + 0.35f * std::sin(mPulse * 4.0f);
    mTurnEdge->setOutline(4.0f, {1.0f, 0.85f, 0.35f, a});
  }
}

// Builds the seat around `center`. `below` puts the status, the bubble and the banner under the
// seat instead of above it. The Profile keeps plain pointers to nodes that live under the returned
// component's own node.
Profile& buildSeatProfile(Node& parent, const std::string& name, engine::Vec2 center, bool below) {
  Node& root = kit::placeAt(parent, name, center, kSize);
  auto& profile = root.addComponent<Profile>();
  Node& content = kit::place(root, "Content", {0, 0, kSize.x, kSize.y});
  profile.mContent = &content;

  // Six units larger on each side than the seat, so 282 x 108; the radius of 54 is half that
  // height and keeps the ends round.
  Node& glow = kit::place(content, "TurnIndicator", {-6, -6, kSize.x + 12, kSize.y + 12});
  kit::panel(glow, {1, 0.85f, 0.35f, 0.10f}, 54.0f).setRaycastTarget(false);
  // The edge is an image of its own, so its pulse only tints its picture.
  profile.mTurnEdge = &kit::panel(kit::place(glow, "Edge", {0, 0, kSize.x + 12, kSize.y + 12}), {0, 0, 0, 0}, 54.0f,
                                  4.0f, {1, 0.85f, 0.35f, 0.8f});
  profile.mTurnEdge->setRaycastTarget(false);
  glow.setActive(false);
  glow.setAmbient(true);  // its pulse needs no more than a few frames a second
  profile.mTurnIndicator = &glow;

  kit::panel(kit::place(content, "Back", {0, 0, kSize.x, kSize.y}), {0.03f, 0.05f, 0.06f, 0.62f}, 48.0f, 1.5f,
             {1, 1, 1, 0.14f})
      .setRaycastTarget(false);

  // At (48, 48), the centre of the round left end of the 96 high back panel. The track, the
  // picture and the timer ring share it and so stay concentric.
  const engine::Vec2 avatarAt{kSize.y * 0.5f, kSize.y * 0.5f};
  // The ring is 94 across; less its thickness of 6 on both sides that leaves 82, exactly the size
  // of the white disc behind the picture.
  Node& track = kit::placeAt(content, "RingTrack", avatarAt, {kAvatar + 16, kAvatar + 16});
  auto& trackRing = kit::panel(track, {0, 0, 0, 0.45f});
  trackRing.setFillMethod(engine::ui::FillMethod::Radial);
  trackRing.setRingThickness(6.0f);
  track.setActive(false);
  profile.mRingTrack = &track;

  Node& avatarBack = kit::placeAt(content, "AvatarBack", avatarAt, {kAvatar + 4, kAvatar + 4});
  kit::panel(avatarBack, {1, 1, 1, 0.9f}, (kAvatar + 4) * 0.5f).setRaycastTarget(false);
  Node& avatar = kit::placeAt(content, "Avatar", avatarAt, {kAvatar, kAvatar});
  profile.mAvatar = &kit::panel(avatar, {0.35f, 0.45f, 0.5f, 1.0f}, kAvatar * 0.5f);
  profile.mAvatar->setPreserveAspect(true);
  profile.mAvatar->setRaycastTarget(false);

  Node& ring = kit::placeAt(content, "TimerRing", avatarAt, {kAvatar + 16, kAvatar + 16});
  profile.mRing = &kit::panel(ring, {0.3f, 0.85f, 0.3f, 1.0f});
  profile.mRing->setFillMethod(engine::ui::FillMethod::Radial);
  profile.mRing->setRingThickness(6.0f);
  profile.mRing->setFillAmount(0.0f);
  profile.mRing->setRaycastTarget(false);
  ring.setActive(false);

  // Text starts at x = 98, just past the picture's end of the panel; the name is left 270 - 98 -
  // 16 = 156 to fit in.
  const float textX = kSize.y + 2.0f;
  profile.mName = &kit::labelAt(content, "Name", {textX, 12, kSize.x - textX - 16, 34}, "", 21.0f, palette::paper,
                                HorizontalAlign::Left, true);
  profile.mName->setWrap(false);

  Node& bet = kit::place(content, "Bet", {textX, 52, 110, 30});
  kit::panel(bet, {0, 0, 0, 0.45f}, 15.0f, 1.5f, {1.0f, 0.8f, 0.3f, 0.6f}).setRaycastTarget(false);
  kit::panel(kit::placeAt(bet, "Coin", {15, 15}, {18, 18}), palette::gold, 9.0f, 2.0f, palette::goldDeep)
      .setRaycastTarget(false);
  profile.mBetAmount =
      &kit::labelAt(bet, "Amount", {28, 0, 78, 30}, "", 17.0f, palette::gold, HorizontalAlign::Left, true);
  bet.setActive(false);  // until the stake goes into the pot
  profile.mBetPill = &bet;
  // Under the seat, clear of the stake and of the bubble at its right.
  profile.mCaption =
      &kit::labelAt(content, "Caption", {14, kSize.y + 4, 150, 24}, "", 15.0f, palette::muted, HorizontalAlign::Left);
  profile.mCaption->setWrap(false);

  // Centre of the status line: 118 when below, so the 28 high label spans 104 to 132, or -24 when
  // above, spanning -38 to -10.
  const float bubbleY = below ? kSize.y + 22.0f : -24.0f;
  profile.mPlayerStatusText =
      &kit::labelAt(root, "Status", {0, bubbleY - 14, kSize.x, 28}, "", 17.0f, palette::muted, HorizontalAlign::Center);
  profile.mPlayerStatusText->node().setActive(false);

  // Centred at x = 230 and 104 wide, so it spans 178 to 282 and sticks out 12 past the seat's
  // right edge.
  Node& bubble = kit::placeAt(root, "WinType", {kSize.x - 40, below ? kSize.y + 20 : -20}, {104, 40});
  kit::panel(bubble, palette::paper, 20.0f, 2.0f, palette::goldDeep).setRaycastTarget(false);
  profile.mWinType =
      &kit::labelAt(bubble, "Text", {0, 0, 104, 40}, "", 19.0f, palette::ink, HorizontalAlign::Center, true);
  bubble.setActive(false);
  profile.mWinTypeBubble = &bubble;

  // The banner opens on the side of the seat that faces the table, so the
  // opponent's, at the top of the window, opens below its seat.
  const float bannerY = below ? kSize.y + kBannerGap + kBannerSize.y * 0.5f : -kBannerGap - kBannerSize.y * 0.5f;
  // The centre is at y = 96 + 8 + 32 = 136 when below, or -40 when above, which leaves a gap of 8
  // to the seat either way. showBanner may still shift it to fit the canvas.
  Node& banner = kit::placeAt(root, "Banner", {kSize.x * 0.5f, bannerY}, kBannerSize);
  kit::panel(banner, {0, 0, 0, 0.7f}, 30.0f, 2.0f, {1, 0.85f, 0.35f, 0.8f}).setRaycastTarget(false);
  profile.mBannerText = &kit::labelAt(banner, "Text", {0, 0, kBannerSize.x, kBannerSize.y}, "", 36.0f, palette::gold,
                                      HorizontalAlign::Center, true);
  banner.setActive(false);
  profile.mBanner = &banner;

  // The seat stays empty on screen until enableProfiles is called, which both ProfileInfo methods
  // do once the name is set.
  content.setActive(false);
  return profile;
}

}  // namespace scenes
