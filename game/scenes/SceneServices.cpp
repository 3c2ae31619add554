/*
 * Holds the program-wide pointer to the scene services and the lookups that work without them. The
 * pointer is not owned here, so the caller of setServices keeps the object alive and passes null
 * before it goes. Deck, picture and text lookups each have a fallback: the plain deck, a null
 * texture and the key's name.
 */
#include "scenes/SceneServices.h"

#include <algorithm>
#include <cctype>

#include "audio/SoundManager.h"
#include "engine/render/Surface.h"
#include "frontend/config/GameSkins.h"
#include "frontend/ui/SpriteShapes.h"

namespace scenes {

namespace {
SceneServices* gServices = nullptr;

std::string lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}
}  // namespace

const engine::render::DeckInfo& SceneServices::deck() const {
  static const engine::render::DeckInfo plain = engine::render::plainDeckInfo();
  // A theme of -1, which pickCardTheme returns for no match, also ends at the plain deck.
  if (decks.empty() || cardTheme < 0 || size_t(cardTheme) >= decks.size()) return plain;
  return decks[size_t(cardTheme)];
}

engine::render::TexturePtr SceneServices::picture(const std::string& relativePath) {
  if (auto it = pictures.find(relativePath); it != pictures.end()) return it->second;
  engine::render::TexturePtr texture;
  if (renderer && !assetDir.empty()) {
    std::error_code error;
    const auto file = assetDir / relativePath;
    if (std::filesystem::exists(file, error))
      if (engine::render::SurfacePtr pixels = engine::render::loadPicture(file))
        texture = renderer->createTexture(pixels.get());
  }
  // A null result is stored too, so a file that was missing, or asked for before the renderer was
  // set, is not tried again.
  pictures[relativePath] = texture;
  return texture;
}

SceneServices* services() { return gServices; }
void setServices(SceneServices* services) {
  gServices = services;
  if (!services) return;
  // The screen framework draws its styled sprites with the program's renderer,
  // reads the skins of the build and plays the generated clips.
  game::frontend::setSpriteRenderer(services->renderer);
  // A folder chosen earlier is kept.
  if (game::config::GameSkinData::configFolder().empty())
    game::config::GameSkinData::setConfigFolder(std::filesystem::path(GINRUMMY_SOURCE_ASSET_DIR) / "config");
  if (!services->assetDir.empty()) game::audio::SoundManager::setAssetFolder(services->assetDir);
}

std::string localize(localization::LKeys key) {
  if (gServices && gServices->texts) return gServices->texts->text(key);
  return std::string(localization::keyName(key));
}

int pickCardTheme(const std::vector<engine::render::DeckInfo>& decks, const std::string& name) {
  const std::string wanted = lower(name);
  // A classic, readable face first when the player has not chosen.
  const std::vector<std::string> preferred =
      wanted.empty() ? std::vector<std::string>{"anglo", "paris", "tango", "plain"} : std::vector<std::string>{wanted};
  // Preferences form the outer loop, so their order beats the deck order: with decks tango, paris
  // the result is 1, for paris.
  for (const std::string& id : preferred)
    for (size_t i = 0; i < decks.size(); ++i)
      if (lower(decks[i].id) == id || lower(decks[i].name) == id) return int(i);
  if (!wanted.empty()) return -1;
  return decks.empty() ? -1 : 0;
}

}  // namespace scenes
