/*
 * Finds or makes the texture for a card at an exact pixel size. texture() answers from memory
 * while somebody still holds the picture; otherwise picture() tries the PNG on disk and then
 * renders from the deck's document, which deckDocument opens on first need. cacheFolderFor ties
 * pictures and the stored aspect ratio to one revision of the deck.
 */
#include "engine/render/CardTextures.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>

#include "engine/platform/AtomicFile.h"
#include "engine/render/PlainDeck.h"

namespace engine::render {

namespace {

// Deck ids come from file names: keep them to safe characters on disk.
std::string safeName(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    out += plain ? c : '_';
  }
  // Different ids can end up alike after the replacing and cutting; the hash that cacheFolderFor
  // adds is there to tell them apart.
  return out.substr(0, 64);
}

std::string hexHash(const std::string& text) {
  std::ostringstream out;
  out << std::hex << std::hash<std::string>{}(text);
  return out.str();
}

}  // namespace

std::filesystem::path defaultCacheFolder() {
  // Relative values are to be ignored, by the XDG rules.
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') {
    return std::filesystem::path(cache) / "ginrummy";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return std::filesystem::path(home) / ".cache" / "ginrummy";
  }
  return std::filesystem::temp_directory_path() / "ginrummy-cache";
}

CardTextures::CardTextures(Renderer& renderer, std::filesystem::path cacheFolder)
    : mRenderer(renderer), mCacheFolder(std::move(cacheFolder)) {}

CardTextures::~CardTextures() = default;

std::filesystem::path CardTextures::cacheFolderFor(const DeckInfo& deck, PixelSize size) const {
  // The revision is part of the key, so a changed deck file leads to another folder and its old
  // pictures are no longer looked up.
  const std::string key = deck.id + "|" + deck.file.string() + "|" + deck.revision;
  return mCacheFolder / "decks" / (safeName(deck.id) + "-" + hexHash(key)) /
         (std::to_string(size.width) + "x" + std::to_string(size.height));
}

// The map owns the document; callers only borrow it. A null result is stored as well, so a deck
// that failed is not opened again by this object.
SvgDeck* CardTextures::deckDocument(const DeckInfo& deck) {
  auto it = mDocuments.find(deck.id);
  if (it == mDocuments.end()) {
    auto document = deck.isPlain() ? SvgDeck::fromDocument(plainDeckDocument()) : SvgDeck::open(deck.file);
    it = mDocuments.emplace(deck.id, std::move(document)).first;
  }
  return it->second.get();
}

SurfacePtr CardTextures::picture(const DeckInfo& deck, const CardElement& element, PixelSize size) {
  const std::filesystem::path file = cacheFolderFor(deck, size) / (elementName(element) + ".png");
  std::error_code error;
  if (std::filesystem::is_regular_file(file, error)) {
    if (SurfacePtr cached = loadPicture(file)) {
      // A picture of another size counts as a miss, as does one that does not load; it is then
      // rendered anew and saved over the same file.
      if (cached->w == size.width && cached->h == size.height) {
        ++mCounts.loadedFromDisk;
        return cached;
      }
    }
  }
  SvgDeck* document = deckDocument(deck);
  SurfacePtr rendered = document != nullptr ? document->render(element, size) : nullptr;
  if (!rendered) return nullptr;
  ++mCounts.rendered;
  // A cache that cannot be written only costs time on the next start.
  savePng(*rendered, file);
  return rendered;
}

TexturePtr CardTextures::texture(const DeckInfo& deck, const CardElement& element, PixelSize size) {
  if (!element.isValid() || size.width <= 0 || size.height <= 0) return nullptr;
  const auto key = std::make_tuple(deck.id, elementName(element), size.width, size.height);
  if (auto it = mTextures.find(key); it != mTextures.end()) {
    // The map holds weak references: lock() gives a shared pointer while the texture lives, and
    // null once its last holder has let go.
    if (TexturePtr shown = it->second.lock()) return shown;
  }
  SurfacePtr pixels = picture(deck, element, size);
  // The plain picture is stored below under the requested deck's key, so the next request finds it
  // without trying the deck again while it is shown.
  if (!pixels && !deck.isPlain()) pixels = picture(plainDeckInfo(), element, size);
  TexturePtr texture = mRenderer.createTexture(pixels.get());
  // The names of pictures no longer shown go with them.
  std::erase_if(mTextures, [](const auto& entry) { return entry.second.expired(); });
  mTextures[key] = texture;
  return texture;
}

// Looks in memory, then in a small text file, then in the deck itself. The size 0x0 is only a
// filler: parent_path() takes that folder off again, so the file lies beside the size folders.
float CardTextures::aspectRatio(const DeckInfo& deck) {
  if (auto it = mAspects.find(deck.id); it != mAspects.end()) return it->second;
  // Read from the cache too, so a later start need not parse the deck.
  const std::filesystem::path file = cacheFolderFor(deck, {0, 0}).parent_path() / "aspect";
  float aspect = 0.0f;
  // A missing file, unreadable text or a ratio outside 0.1 to 10 all count as not cached.
  if (std::ifstream in{file}; in >> aspect && aspect > 0.1f && aspect < 10.0f) {
    mAspects[deck.id] = aspect;
    return aspect;
  }
  SvgDeck* document = deckDocument(deck);
  // A deck without a document is taken as 2 wide to 3 high, about 0.667.
  aspect = document != nullptr ? document->aspectRatio() : 2.0f / 3.0f;
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  writeFileAtomically(file, std::to_string(aspect));
  mAspects[deck.id] = aspect;
  return aspect;
}

}  // namespace engine::render
