#pragma once
// What the advertising manager needs of an ad network: load an ad, ask
// whether it is ready, show it, and hear that it loaded or failed, was
// closed, rewarded its viewer, or how its showing ended. An ad is held in a
// slot named by the caller and loaded for a unit: the first network's unit
// identifiers, the second network's placements. Each slot has its own load
// state. Events arrive on the main thread.
#include <functional>
#include <string>

namespace ads {

enum class AdFormat { Banner, Interstitial, Rewarded };
enum class AdLoadState { NotLoaded, Loading, Loaded, Failed, Showing };
enum class AdShowResult { Finished, Skipped, Failed };

class AdNetwork {
 public:
  struct Events {
    std::function<void(const std::string& slot)> loaded;
    std::function<void(const std::string& slot, const std::string& why)> failedToLoad;
    // A rewarded video was watched to its end and the ad service accepted
    // its completion.
    std::function<void(const std::string& slot)> rewarded;
    std::function<void(const std::string& slot)> closed;
    std::function<void(const std::string& slot, AdShowResult result)> result;
  };

  virtual ~AdNetwork() = default;

  // The first network's publisher, the second network's game identifier.
  virtual void initialize(const std::string& applicationId) = 0;
  // Replaces what the slot held; a banner shows as soon as it has loaded
  // unless hidden.
  virtual void load(const std::string& slot, const std::string& unit, AdFormat format) = 0;
  virtual AdLoadState state(const std::string& slot) const = 0;
  bool isReady(const std::string& slot) const { return state(slot) == AdLoadState::Loaded; }
  // False (and nothing shown) unless the slot is ready; a banner that has
  // loaded can be shown again after hide.
  virtual bool show(const std::string& slot) = 0;
  virtual void hide(const std::string& slot) = 0;

  Events events;
};

}  // namespace ads
