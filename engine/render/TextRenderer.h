#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"

// Draws laid-out text. Each run is rasterised once, blended (antialiased) in
// its own colour, and only faded when drawn: the software renderer copies an
// untinted texture about ten times faster than it tints one, and a label's
// colour rarely changes. Runs not drawn for a few hundred frames are dropped.

namespace engine::render {

class TextRenderer {
 public:
  explicit TextRenderer(FontLibrary& fonts = FontLibrary::shared());

  FontLibrary& fonts() const { return mFonts; }

  // boxToDesign maps the layout box's local space (top left at 0, 0) to design space.
  void draw(Renderer& renderer, const TextLayout& layout, const Affine& boxToDesign, float opacity);

  // Called once a frame; ages the cache.
  void endFrame();
  std::size_t cachedRuns() const { return mCache.size(); }

 private:
  struct Entry {
    TexturePtr texture;
    std::uint64_t lastUsed = 0;
  };

  TexturePtr runTexture(Renderer& renderer, const PlacedRun& run);

  FontLibrary& mFonts;
  const Renderer* mRenderer = nullptr;  // the cache belongs to one renderer
  std::unordered_map<std::string, Entry> mCache;
  std::uint64_t mFrame = 0;
};

}  // namespace engine::render
