#pragma once
// The ad service's tables in the backend's database: the operator's
// catalogue of creatives and units, and one row per served view with its
// impression, clicks, completion and redemption.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/storage/SqlStorage.h"

namespace server::ads {

using Millis = std::int64_t;

struct AdCreative {
  std::int64_t id = 0;
  std::string network;  // "first", "second"
  std::string kind;     // "banner", "interstitial", "rewarded"
  std::string name;
  std::vector<std::string> pictures;  // addresses; frames of an animation when several
  std::string clickUrl;
  Millis durationMs = 0;
};

struct AdUnit {
  std::string id;
  std::string network;
  std::string kind;
};

struct AdView {
  std::string id;
  std::string unitId;
  std::int64_t creativeId = 0;
  std::string network;
  std::string kind;
  Millis durationMs = 0;
  Millis servedAt = 0;
  std::optional<Millis> impressionAt;
  std::int64_t clicks = 0;
  std::optional<Millis> completedAt;
  std::optional<Millis> redeemedAt;
};

struct CreativeCounts {
  std::int64_t creativeId = 0;
  std::int64_t views = 0, impressions = 0, clicks = 0, completions = 0, redemptions = 0;
};

// Every call throws storage::StorageError when the database fails.
class AdStore {
 public:
  explicit AdStore(std::shared_ptr<storage::SqlStorage> storage) : mStorage(std::move(storage)) {}

  std::int64_t addCreative(const AdCreative& creative, Millis now);
  bool removeCreative(std::int64_t id);
  std::vector<AdCreative> creatives();
  std::optional<AdCreative> creative(std::int64_t id);

  // Adds or replaces the unit of that identifier.
  void putUnit(const AdUnit& unit, Millis now);
  bool removeUnit(const std::string& id);
  std::vector<AdUnit> units();
  std::optional<AdUnit> unit(const std::string& id);

  // The creative of the network and kind shown least so far (the older first).
  std::optional<AdCreative> nextCreative(const std::string& network, const std::string& kind);

  void addView(const AdView& view);
  std::optional<AdView> view(const std::string& id);
  // Only the first impression counts; false for an unknown view.
  bool recordImpression(const std::string& id, Millis now);
  bool recordClick(const std::string& id);
  // Sets the completion once; false when already set or unknown.
  bool recordCompletion(const std::string& id, Millis now);
  // Sets the redemption once, for a completed view only; false otherwise.
  bool recordRedemption(const std::string& id, Millis now);

  std::vector<CreativeCounts> counts();

  // Small settings of the service ("houseImported").
  std::optional<std::string> meta(const std::string& name);
  void setMeta(const std::string& name, const std::string& value);

 private:
  std::shared_ptr<storage::SqlStorage> mStorage;
};

}  // namespace server::ads
