/*
 * Takes ads through their life in named slots: load asks the service for an ad, fetchPictures
 * collects its textures one after another, finishLoad settles the state and tells the listener,
 * and show hands the frames to the presenter. The presenter's callbacks lead on to follow,
 * completeVideo and closeFullScreen. Answers can arrive late, so those of a load check that this
 * object still exists and that the slot is still on the same generation.
 */
#include "ads/HouseAdNetwork.h"

#include "engine/core/Log.h"
#include "protocol/ads/AdsApi.h"

namespace ads {

namespace api = protocol::ads;

HouseAdNetwork::HouseAdNetwork(std::string network, AdServiceClient& service, CreativePictures& pictures,
                               AdPresenter& presenter, HouseAdPlatform platform)
    : mNetwork(std::move(network)),
      mService(service),
      mPictures(pictures),
      mPresenter(presenter),
      mPlatform(std::move(platform)) {}

// The pending callbacks hold copies of mAlive and read it before touching this object, so answers
// arriving later do nothing.
HouseAdNetwork::~HouseAdNetwork() { *mAlive = false; }

void HouseAdNetwork::initialize(const std::string& applicationId) { mApplicationId = applicationId; }

// The second network's units are qualified by the application: "123" and "video" make "123/video".
// This needs initialize to have run before load.
std::string HouseAdNetwork::serviceUnitOf(const std::string& unit) const {
  if (mNetwork != api::kSecondNetwork) return unit;
  std::string full = mApplicationId;
  full += '/';
  full += unit;
  return full;
}

AdLoadState HouseAdNetwork::state(const std::string& slot) const {
  const auto found = mSlots.find(slot);
  return found == mSlots.end() ? AdLoadState::NotLoaded : found->second.state;
}

void HouseAdNetwork::load(const std::string& slot, const std::string& unit, AdFormat format) {
  Slot& s = mSlots[slot];
  if (s.state == AdLoadState::Showing && format != AdFormat::Banner) return;  // a fresh one after it closes
  // The number outlives the reset of the slot. After a reload takes it from 4 to 5, an answer
  // still carrying 4 is dropped instead of filling the new load.
  const int generation = s.generation + 1;
  s = Slot{};
  s.format = format;
  s.state = AdLoadState::Loading;
  s.generation = generation;
  // This failure is reported from within load, so the listener can hear of it before load returns.
  if (unit.empty() || (mNetwork == api::kSecondNetwork && mApplicationId.empty())) {
    finishLoad(slot, generation, "no unit identifier");
    return;
  }
  mService.request(mNetwork, serviceUnitOf(unit),
                   [this, alive = mAlive, slot, generation](const std::optional<ServedAd>& ad, const std::string& why) {
                     if (!*alive) return;
                     const auto found = mSlots.find(slot);
                     if (found == mSlots.end() || found->second.generation != generation) return;
                     if (!ad) return finishLoad(slot, generation, why);
                     found->second.ad = *ad;
                     fetchPictures(slot, generation, 0);
                   });
}

// Each picture is requested only once the one before has become a texture, which keeps the frames
// in playing order. A cached picture answers at once, so the calls then nest instead of spreading
// over frames.
void HouseAdNetwork::fetchPictures(const std::string& slot, int generation, std::size_t index) {
  const Slot& s = mSlots.at(slot);
  if (index == s.ad.creative.pictures.size()) return finishLoad(slot, generation, "");
  mPictures.fetch(s.ad.creative.pictures[index], [this, alive = mAlive, slot, generation, index](
                                                     engine::render::SurfacePtr picture, const std::string& why) {
    if (!*alive) return;
    const auto found = mSlots.find(slot);
    if (found == mSlots.end() || found->second.generation != generation) return;
    if (!picture) return finishLoad(slot, generation, why);
    // Without a texture maker the load fails like one with a bad picture.
    engine::render::TexturePtr texture = mPlatform.makeTexture ? mPlatform.makeTexture(*picture) : nullptr;
    if (!texture) return finishLoad(slot, generation, "no renderer for the ad's pictures");
    found->second.frames.push_back(std::move(texture));
    fetchPictures(slot, generation, index + 1);
  });
}

void HouseAdNetwork::finishLoad(const std::string& slot, int generation, const std::string& failure) {
  Slot& s = mSlots.at(slot);
  if (s.generation != generation) return;
  if (!failure.empty()) {
    s.state = AdLoadState::Failed;
    // Drops the textures made before the failing picture, so a failed slot holds no partial set.
    s.frames.clear();
    if (events.failedToLoad) events.failedToLoad(slot, failure);
    return;
  }
  // Set before the listener is told, so it can show the slot from within its loaded handler.
  s.state = AdLoadState::Loaded;
  if (s.format == AdFormat::Banner) {
    // Only supplies the pictures; making the banner visible is left to show.
    mPresenter.setBanner(s.frames, [this, slot] {
      const auto found = mSlots.find(slot);
      if (found != mSlots.end()) follow(found->second.ad);
    });
  }
  if (events.loaded) events.loaded(slot);
}

bool HouseAdNetwork::show(const std::string& slot) {
  const auto found = mSlots.find(slot);
  if (found == mSlots.end()) return false;
  Slot& s = found->second;
  if (s.format == AdFormat::Banner) {
    if (s.state != AdLoadState::Loaded) return false;
    // Set again because another slot's banner may have loaded since and replaced the pictures.
    mPresenter.setBanner(s.frames, [this, slot] { follow(mSlots.at(slot).ad); });
    mPresenter.setBannerVisible(true);
    // One impression per load: hiding the banner and showing it again does not count a second
    // time.
    if (!s.impressionSent) mService.impression(s.ad.view);
    s.impressionSent = true;
    return true;
  }
  // Slots share one presenter, so a full-screen ad is refused while another is up.
  if (s.state != AdLoadState::Loaded || mPresenter.showingFullScreen()) return false;
  // From here until closeFullScreen, load leaves this slot alone unless it is asked for a banner.
  s.state = AdLoadState::Showing;
  s.earned = false;
  s.ended = false;
  mService.impression(s.ad.view);
  AdPresenter::FullScreen screen;
  screen.frames = s.frames;
  screen.rewarded = s.format == AdFormat::Rewarded;
  // Dividing by a floating-point number keeps fractions: 1500 ms becomes 1.5 s.
  screen.duration = s.ad.creative.durationMs / 1000.0;
  screen.clicked = [this, slot] { follow(mSlots.at(slot).ad); };
  screen.countdownEnded = [this, slot] { completeVideo(slot); };
  screen.closed = [this, slot] { closeFullScreen(slot); };
  mPresenter.showFullScreen(std::move(screen));
  return true;
}

void HouseAdNetwork::hide(const std::string& slot) {
  const auto found = mSlots.find(slot);
  // Only banners can be hidden; a full-screen ad stays until it is closed.
  if (found != mSlots.end() && found->second.format == AdFormat::Banner) mPresenter.setBannerVisible(false);
}

void HouseAdNetwork::follow(const ServedAd& ad) {
  // The click is reported even when the address turns out to be missing or refused.
  mService.click(ad.view);
  const std::string& address = ad.creative.clickUrl;
  // Only web addresses go to the browser; anything else an operator (or a
  // forged answer) put there is ignored.
  if (!parseHttpAddress(address)) {
    if (!address.empty()) engine::log::message("ad click-through refused: not an http or https address");
    return;
  }
  if (mPlatform.openAddress) mPlatform.openAddress(address);
}

// Runs when a rewarded countdown ends. The reward takes two steps, a completion token and then its
// acceptance, and each outcome ends in allowClose, since the close button is hidden until then.
void HouseAdNetwork::completeVideo(const std::string& slot) {
  mSlots.at(slot).ended = true;
  // Copied, so the call does not depend on the slot staying as it is.
  const std::string view = mSlots.at(slot).ad.view;
  mService.complete(view, [this, alive = mAlive, slot](const std::optional<std::string>& token) {
    if (!*alive) return;
    if (!token) {
      // Without a token the viewer may close, but earned stays false and the result becomes
      // Failed.
      mPresenter.allowClose();
      return;
    }
    mService.redeem(*token, [this, alive, slot](bool accepted) {
      if (!*alive) return;
      const auto found = mSlots.find(slot);
      // The reward counts only while the ad is still on screen; an acceptance arriving after that
      // changes nothing.
      if (found != mSlots.end() && found->second.state == AdLoadState::Showing && accepted) {
        found->second.earned = true;
        if (events.rewarded) events.rewarded(slot);
      }
      mPresenter.allowClose();
    });
  });
}

void HouseAdNetwork::closeFullScreen(const std::string& slot) {
  Slot& s = mSlots.at(slot);
  // Read before the events go out, because a listener may load the slot again from closed, and
  // that resets these flags.
  const bool earned = s.earned;
  const bool ended = s.ended;
  const bool rewarded = s.format == AdFormat::Rewarded;
  // Must precede the events too: load turns away a slot that is still Showing.
  s.state = AdLoadState::NotLoaded;
  s.frames.clear();
  if (events.closed) events.closed(slot);
  if (events.result) {
    // An interstitial is always Finished. A rewarded video is Finished once the reward is earned,
    // Failed when it ran to its end without one, and Skipped when closed early.
    events.result(slot, !rewarded || earned ? AdShowResult::Finished
                        : ended             ? AdShowResult::Failed
                                            : AdShowResult::Skipped);
  }
}

}  // namespace ads
