#pragma once
// What the scene builders need from the program: the card pictures and the
// decks, the renderer for generated pictures, the asset folder, the texts.
// The program fills one at start-up; tests fill their own.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/CardTextures.h"
#include "engine/render/DeckCatalog.h"
#include "engine/render/Renderer.h"
#include "localization/LKeys.h"
#include "localization/LocalizationTable.h"

namespace engine {
class DeviceIdentity;
}

namespace scenes {

struct SceneServices {
  engine::render::Renderer* renderer = nullptr;
  engine::render::CardTextures* cards = nullptr;
  std::vector<engine::render::DeckInfo> decks;  // installedDecks(); the plain deck when empty
  int cardTheme = 0;                            // index into decks
  std::filesystem::path assetDir;               // FX/, music/, avatars/
  std::filesystem::path cacheFolder;            // downloaded pictures; none kept when empty
  localization::LocalizationTable* texts = nullptr;
  // The computer plays the local seat too (headless autoplay).
  bool autoplay = false;
  // The installation's identity, the guest login's identifier.
  engine::DeviceIdentity* deviceIdentity = nullptr;
  // Shuffles repeat for a seed; each new table takes the next seed.
  std::optional<uint64_t> deckSeed;

  // The table cloths while something shows them (one is 3.7 MB).
  std::array<std::weak_ptr<engine::render::Texture>, 3> felts;

  std::map<std::string, engine::render::TexturePtr> pictures;

  const engine::render::DeckInfo& deck() const;
  // A PNG of the asset folder as a texture, loaded once; null when missing.
  engine::render::TexturePtr picture(const std::string& relativePath);
};

// The services of the running program; null before the program sets them.
SceneServices* services();
void setServices(SceneServices* services);

// The localized text of a key; the key's name when no table is loaded.
std::string localize(localization::LKeys key);

// The index of the deck a name picks among `decks` (its id or its name, any
// case); -1 when none matches. The preferred default deck when name is empty.
int pickCardTheme(const std::vector<engine::render::DeckInfo>& decks, const std::string& name);

}  // namespace scenes
