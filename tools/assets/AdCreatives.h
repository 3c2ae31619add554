#pragma once
// The house advertising creatives served by ginrummy-server's ad service:
// banners, interstitials and the frames of two rewarded videos, each
// promoting a feature of the game (the daily wheel, online tables, the
// expert opponent, free coins), and the catalogue that lists them with
// their units ("ads/house-catalogue.json").
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

struct AdPicture {
  std::string path;  // under the asset folder, "ads/house/<name>.png"
  int width = 0, height = 0;
};

// Every picture of the house creatives, in a fixed order.
std::vector<AdPicture> adPictures();
// RGBA pixels of one of them; empty for a path that is not one.
std::vector<uint8_t> makeAdPicture(std::string_view path);
// The catalogue JSON (pictures relative to the "ads" folder).
std::string houseCatalogueJson();

inline constexpr std::string_view HOUSE_CATALOGUE_PATH = "ads/house-catalogue.json";

}  // namespace assetgen
