/*
 * Maps asset paths to file contents. assetPaths() lists what exists, makeAsset() works out from a
 * path which generator and encoder to run, and writeAssets() feeds one into the other. A new kind
 * of asset needs an entry in both, or writeAssets() stops at its path.
 */
#include "AssetSet.h"

#include "AdCreatives.h"
#include "Avatars.h"
#include "MusicLoop.h"
#include "PngWriter.h"
#include "SoundClips.h"
#include "WavWriter.h"

namespace assetgen {

namespace {

const std::string EFFECT_FOLDER = "FX/";
const std::string AVATAR_FOLDER = "avatars/";
const std::string MUSIC_PATH = "music/background.wav";

// Cuts the name out of a path: "FX/Hit.wav" gives "Hit". On a mismatch `name` is left as it was.
bool takeName(const std::string& path, const std::string& folder, const std::string& extension, std::string& name) {
  if (!path.starts_with(folder) || !path.ends_with(extension)) return false;
  name = path.substr(folder.size(), path.size() - folder.size() - extension.size());
  return true;
}

}  // namespace

std::vector<std::string> assetPaths() {
  std::vector<std::string> paths;
  for (auto name : EFFECT_NAMES) paths.push_back(EFFECT_FOLDER + std::string(name) + ".wav");
  paths.push_back(MUSIC_PATH);
  for (auto name : AVATAR_NAMES) paths.push_back(AVATAR_FOLDER + std::string(name) + ".png");
  for (const auto& picture : adPictures()) paths.push_back(picture.path);
  paths.emplace_back(HOUSE_CATALOGUE_PATH);
  return paths;
}

std::vector<uint8_t> makeAsset(const std::string& path) {
  std::string name;
  if (path == MUSIC_PATH) return encodeWav(makeMusicLoop(), MUSIC_SAMPLE_RATE);
  if (takeName(path, EFFECT_FOLDER, ".wav", name)) {
    auto samples = makeEffect(name);
    // An unknown name returns before encoding, so the caller gets the empty result that means
    // failure.
    if (samples.empty()) return {};
    return encodeWav(samples, EFFECT_SAMPLE_RATE);
  }
  if (takeName(path, AVATAR_FOLDER, ".png", name)) {
    auto pixels = makeAvatar(name);
    if (pixels.empty()) return {};
    return encodePng(pixels, AVATAR_SIZE, AVATAR_SIZE);
  }
  if (path == HOUSE_CATALOGUE_PATH) {
    const std::string text = houseCatalogueJson();
    return std::vector<uint8_t>(text.begin(), text.end());
  }
  for (const auto& picture : adPictures()) {
    // The listing supplies the size, which raw pixels do not carry.
    if (picture.path == path) return encodePng(makeAdPicture(path), picture.width, picture.height);
  }
  return {};
}

// Stops at the first failure; files written before it stay in the folder.
bool writeAssets(const std::filesystem::path& folder, std::string& error) {
  for (const auto& path : assetPaths()) {
    auto bytes = makeAsset(path);
    if (bytes.empty()) {
      error = path + ": nothing generated";
      return false;
    }
    if (!writeFile(folder / path, bytes, error)) return false;
  }
  return true;
}

}  // namespace assetgen
