#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/render/CardElement.h"
#include "engine/render/DeckCatalog.h"
#include "engine/render/Renderer.h"
#include "engine/render/SvgDeck.h"

// Card pictures at the pixel size they are shown at. A picture is looked up
// in memory, then in the PNG cache on disk (keyed by deck, deck revision and
// size), and only then rendered from the SVG and written to the cache. A deck
// that cannot be read, or lacks a card, gives the plain deck's picture.
//
// Memory holds only the pictures something still shows: a card turning over
// asks for a new width every frame, and a table left for the menu leaves its
// cards behind; the disk cache has them for the next time.
//
//   CardTextures cards{renderer};
//   TexturePtr king = cards.texture(deck, CardElement::face(Suit::Heart, 13), {150, 210});

namespace engine::render {

// $XDG_CACHE_HOME/ginrummy, else ~/.cache/ginrummy.
std::filesystem::path defaultCacheFolder();

class CardTextures {
 public:
  explicit CardTextures(Renderer& renderer, std::filesystem::path cacheFolder = defaultCacheFolder());
  ~CardTextures();

  TexturePtr texture(const DeckInfo& deck, const CardElement& element, PixelSize size);
  // Width over height of the deck's cards.
  float aspectRatio(const DeckInfo& deck);

  // Where the deck's pictures of that size are cached.
  std::filesystem::path cacheFolderFor(const DeckInfo& deck, PixelSize size) const;

  struct Counts {
    int rendered = 0;        // drawn from the SVG
    int loadedFromDisk = 0;  // read from the PNG cache
  };
  const Counts& counts() const { return mCounts; }

 private:
  SvgDeck* deckDocument(const DeckInfo& deck);
  SurfacePtr picture(const DeckInfo& deck, const CardElement& element, PixelSize size);

  Renderer& mRenderer;
  std::filesystem::path mCacheFolder;
  std::map<std::string, std::unique_ptr<SvgDeck>> mDocuments;  // null for a deck that failed
  std::map<std::tuple<std::string, std::string, int, int>, std::weak_ptr<Texture>> mTextures;
  std::map<std::string, float> mAspects;
  Counts mCounts;
};

}  // namespace engine::render
