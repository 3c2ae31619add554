#pragma once
// One of the two ad networks of our own, served by ginrummy-server's ad
// service: "first" (banners, interstitials and rewarded videos by unit
// identifier) or "second" (interstitials and rewarded videos by placement of
// a game identifier). Loading asks the service for a creative and fetches
// its pictures; showing records the impression, a tap on the picture
// records the click and opens the click-through address (http or https
// only); a rewarded video watched to its end is reported complete, and its
// reward counts only once the service has accepted the completion token.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdNetwork.h"
#include "ads/AdPresenter.h"
#include "ads/AdServiceClient.h"
#include "ads/CreativePictures.h"
#include "engine/render/Texture.h"

struct SDL_Surface;

namespace ads {

struct HouseAdPlatform {
  std::function<engine::render::TexturePtr(SDL_Surface& pixels)> makeTexture;
  // Opens an address in the browser.
  std::function<void(const std::string& address)> openAddress;
};

class HouseAdNetwork final : public AdNetwork {
 public:
  HouseAdNetwork(std::string network, AdServiceClient& service, CreativePictures& pictures, AdPresenter& presenter,
                 HouseAdPlatform platform);
  ~HouseAdNetwork() override;

  void initialize(const std::string& applicationId) override;
  void load(const std::string& slot, const std::string& unit, AdFormat format) override;
  AdLoadState state(const std::string& slot) const override;
  bool show(const std::string& slot) override;
  void hide(const std::string& slot) override;

  const std::string& name() const { return mNetwork; }
  const std::string& applicationId() const { return mApplicationId; }
  // The unit identifier the service is asked for: the second network's
  // is "<game identifier>/<placement>".
  std::string serviceUnitOf(const std::string& unit) const;

 private:
  struct Slot {
    AdFormat format = AdFormat::Interstitial;
    AdLoadState state = AdLoadState::NotLoaded;
    ServedAd ad;
    std::vector<engine::render::TexturePtr> frames;
    int generation = 0;  // a later load makes the answers of an earlier one stale
    bool impressionSent = false;
    bool ended = false;  // the video played to its end
    bool earned = false;
  };

  void fetchPictures(const std::string& slot, int generation, std::size_t index);
  void finishLoad(const std::string& slot, int generation, const std::string& failure);
  void follow(const ServedAd& ad);
  void completeVideo(const std::string& slot);
  void closeFullScreen(const std::string& slot);

  std::string mNetwork;
  std::string mApplicationId;
  AdServiceClient& mService;
  CreativePictures& mPictures;
  AdPresenter& mPresenter;
  HouseAdPlatform mPlatform;
  std::map<std::string, Slot> mSlots;
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace ads
