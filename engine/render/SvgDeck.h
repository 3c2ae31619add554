#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/CardElement.h"
#include "engine/render/Surface.h"

// One SVG deck (a file, compressed or not, or a document in memory), read
// with librsvg. Each card is an element of the document, found by the id
// schemes of CardElement, and rendered alone at the pixel size asked for.

typedef struct _RsvgHandle RsvgHandle;

namespace engine::render {

class SvgDeck {
 public:
  // Null, with a warning logged, when the document cannot be read.
  static std::unique_ptr<SvgDeck> open(const std::filesystem::path& file);
  static std::unique_ptr<SvgDeck> fromDocument(std::string_view svg);

  SvgDeck(const SvgDeck&) = delete;
  SvgDeck& operator=(const SvgDeck&) = delete;
  ~SvgDeck();

  // The id the deck uses for the element, if it has one.
  std::optional<std::string> elementId(const CardElement& element) const;
  // A deck is usable when it has all 52 faces and a back.
  bool isComplete() const;
  // Width over height of a card, read from the ace of clubs (2/3 when unknown).
  float aspectRatio() const;

  // The element filling the size; null when the deck lacks it.
  SurfacePtr render(const CardElement& element, PixelSize size) const;

 private:
  // Where an element lies in the document, and the document's size.
  struct Box {
    double x, y, width, height;
    double documentWidth, documentHeight;
  };

  explicit SvgDeck(RsvgHandle* handle) : mHandle(handle) {}
  std::optional<Box> elementBox(const std::string& id) const;

  RsvgHandle* mHandle;
  mutable std::map<std::string, std::optional<std::string>> mResolved;
};

}  // namespace engine::render
