#pragma once
// The ad service inside ginrummy-server: two house networks that answer a
// unit identifier with a creative of the operator's catalogue, record
// impressions, clicks and completed videos, and hand out a signed,
// single-use completion token for each rewarded video watched to its end
// (protocol/ads/AdsApi.h). Pictures are served from the media folder.
// Thread-safe (the storage serialises its calls).
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "server/ads/AdStore.h"
#include "server/backend/Clock.h"
#include "server/backend/RateLimiter.h"
#include "server/common/HttpMessage.h"

namespace server::ads {

struct AdServiceOptions {
  // Where "/ads/media/<folder>/<file>.png" is read from; also the home of
  // the house catalogue ("house-catalogue.json").
  std::filesystem::path mediaDir;
  // The key completion tokens are signed with; a fresh random one when
  // empty (tokens then last as long as the process).
  std::string signingKey;
  Millis tokenLifetime = 10 * 60 * 1000;
  // A rewarded video counts as complete this long before its full duration
  // after the impression (the player's clock and the network are not exact).
  Millis completionSlack = 500;
  // Calls (not pictures) per second and burst per client address.
  double callsPerSecond = 10;
  double callBurst = 60;
};

// A creative the operator may add: the network serves the kind, a picture
// at least, every address http(s) or one of ours, a rewarded video lasts
// 1 to 120 s. Empty when good, else the problem.
std::string creativeProblem(const AdCreative& creative);
std::string unitProblem(const AdUnit& unit);

// Reads the house catalogue written at build time into the store (pictures
// relative to the media folder); returns how many creatives were added.
// Throws std::runtime_error for a catalogue that cannot be read.
int importHouseCatalogue(AdStore& store, const std::filesystem::path& catalogueFile, Millis now);

class AdService {
 public:
  AdService(std::shared_ptr<storage::SqlStorage> storage, std::shared_ptr<const backend::Clock> clock,
            AdServiceOptions options);

  HttpResponse handle(const HttpRequest& request);

  // The house catalogue of the media folder, the first time the service
  // starts on a database; later starts keep what the operator changed.
  void importHouseCatalogueOnce();

  AdStore& store() { return mStore; }

 private:
  HttpResponse media(const std::string& path) const;
  HttpResponse request(const nlohmann::json& body);
  HttpResponse impression(const nlohmann::json& body);
  HttpResponse click(const nlohmann::json& body);
  HttpResponse complete(const nlohmann::json& body);
  HttpResponse redeem(const nlohmann::json& body);

  AdStore mStore;
  std::shared_ptr<const backend::Clock> mClock;
  AdServiceOptions mOptions;
  backend::RateLimiter mLimiter;
};

}  // namespace server::ads
