/*
 * Turns single elements of an SVG document into SDL surfaces. A card element is resolved to an id
 * in the document, the id to a box, and the box to the cairo transform under which librsvg draws
 * that one layer; the result is then copied out as straight alpha. Id lookups are remembered in a
 * mutable map, so the const methods write shared state too. The deck owns its librsvg handle from
 * construction to destruction.
 */
#include "engine/render/SvgDeck.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/Log.h"

namespace engine::render {

namespace {

// Takes ownership of the error and frees it; with a null error only the given text is logged.
void warnAndFree(const std::string& what, GError* error) {
  log::warning(what + (error != nullptr ? std::string(": ") + error->message : std::string()));
  if (error != nullptr) g_error_free(error);
}

// Cairo keeps premultiplied alpha; the engine's surfaces keep it straight.
SurfacePtr toSurface(cairo_surface_t* image, PixelSize size) {
  SurfacePtr surface = makeSurface(size);
  if (!surface) return nullptr;
  // Cairo may still hold pending drawing, so the flush has to come before the pixels are read.
  cairo_surface_flush(image);
  const unsigned char* source = cairo_image_surface_get_data(image);
  const int sourceStride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < size.height; ++y) {
    // Each side steps by its own stride in bytes, as rows may be padded beyond width × 4.
    const auto* in = reinterpret_cast<const std::uint32_t*>(source + y * sourceStride);
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < size.width; ++x) {
      const std::uint32_t p = in[x];
      const std::uint32_t a = p >> 24;
      // Zero alpha would divide by zero below, and opaque pixels are the same in both forms.
      if (a == 0 || a == 255) {
        out[x] = a == 0 ? 0u : p;
        continue;
      }
      // Adding a / 2 rounds to nearest: a channel of 64 at alpha 128 gives (16320 + 64) / 128 =
      // 128. The cap keeps a channel larger than its alpha from spilling into the neighbouring
      // bits.
      const auto straight = [&](int shift) {
        return std::min<std::uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a);
      };
      out[x] = (a << 24) | (straight(16) << 16) | (straight(8) << 8) | straight(0);
    }
  }
  return surface;
}

}  // namespace

std::unique_ptr<SvgDeck> SvgDeck::open(const std::filesystem::path& file) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &error);
  if (handle == nullptr) {
    warnAndFree("cannot read the deck " + file.string(), error);
    return nullptr;
  }
  // The constructor is private, out of reach of make_unique. The deck takes over the handle's
  // reference, which the destructor gives back.
  return std::unique_ptr<SvgDeck>(new SvgDeck(handle));
}

std::unique_ptr<SvgDeck> SvgDeck::fromDocument(std::string_view svg) {
  GError* error = nullptr;
  // The length is passed along, so the text need not end in a zero byte.
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  if (handle == nullptr) {
    warnAndFree("cannot read a deck document", error);
    return nullptr;
  }
  return std::unique_ptr<SvgDeck>(new SvgDeck(handle));
}

SvgDeck::~SvgDeck() { g_object_unref(mHandle); }

std::optional<std::string> SvgDeck::elementId(const CardElement& element) const {
  if (!element.isValid()) return std::nullopt;
  const std::string key = elementName(element);
  // The stored value may itself be empty: a miss is remembered like a hit, and librsvg is not
  // asked again.
  if (auto it = mResolved.find(key); it != mResolved.end()) return it->second;
  std::optional<std::string> found;
  for (const std::string& id : elementIdCandidates(element)) {
    // Candidates are tried in order and the first present wins; librsvg expects the id as a "#"
    // fragment.
    if (rsvg_handle_has_sub(mHandle, ("#" + id).c_str())) {
      found = id;
      break;
    }
  }
  mResolved[key] = found;
  return found;
}

bool SvgDeck::isComplete() const {
  for (const CardElement& element : allCardElements()) {
    if (!elementId(element)) return false;
  }
  return true;
}

std::optional<SvgDeck::Box> SvgDeck::elementBox(const std::string& id) const {
  gdouble width = 0;
  gdouble height = 0;
  // A document without a usable pixel size is laid out in a 1000 × 1000 viewport. The size travels
  // in the Box, because render must use the same viewport for the box to be in the right place.
  if (!rsvg_handle_get_intrinsic_size_in_pixels(mHandle, &width, &height) || width <= 0 || height <= 0) {
    width = 1000;
    height = 1000;
  }
  const RsvgRectangle document{0.0, 0.0, width, height};
  RsvgRectangle ink{};
  RsvgRectangle logical{};
  GError* error = nullptr;
  if (!rsvg_handle_get_geometry_for_layer(mHandle, ("#" + id).c_str(), &document, &ink, &logical, &error)) {
    if (error != nullptr) g_error_free(error);
    return std::nullopt;
  }
  // The ink box holds the outline's stroke; a deck with stray invisible
  // shapes inside a card has a far larger one, and its logical box is right.
  const double slackX = logical.width * 0.05;
  // For a logical box of 200 × 300 the slack is 10 and 15 units per side: a stroke reaching 2
  // units out keeps the ink box, a shape reaching 50 out selects the logical one.
  const double slackY = logical.height * 0.05;
  const bool inkIsClose = ink.x >= logical.x - slackX && ink.y >= logical.y - slackY &&
                          ink.x + ink.width <= logical.x + logical.width + slackX &&
                          ink.y + ink.height <= logical.y + logical.height + slackY;
  const RsvgRectangle& chosen = inkIsClose ? ink : logical;
  // Callers divide by these sides, so an empty box counts as no box.
  if (chosen.width <= 0 || chosen.height <= 0) return std::nullopt;
  return Box{chosen.x, chosen.y, chosen.width, chosen.height, width, height};
}

float SvgDeck::aspectRatio() const {
  constexpr float kUsual = 2.0f / 3.0f;
  const auto id = elementId(CardElement::face(Suit::Club, 1));
  if (!id) return kUsual;
  const auto box = elementBox(*id);
  if (!box) return kUsual;
  return static_cast<float>(box->width / box->height);
}

SurfacePtr SvgDeck::render(const CardElement& element, PixelSize size) const {
  const auto id = elementId(element);
  if (!id || size.width <= 0 || size.height <= 0 || size.width > 8192 || size.height > 8192) return nullptr;
  const auto box = elementBox(*id);
  if (!box) return nullptr;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
  cairo_t* cairo = cairo_create(image);
  // The whole document, moved and scaled so the card fills the picture;
  // the card's own transforms and shared definitions come along.
  cairo_scale(cairo, size.width / box->width, size.height / box->height);
  // Cairo applies the last transform first: points are moved, then scaled. With a box at x = 400,
  // 200 wide, and a picture 100 pixels wide, x = 600 becomes (600 - 400) × 0.5 = 100, the right
  // edge. The axes scale separately, so a size of another aspect ratio stretches the card.
  cairo_translate(cairo, -box->x, -box->y);
  const RsvgRectangle document{0.0, 0.0, box->documentWidth, box->documentHeight};
  GError* error = nullptr;
  SurfacePtr surface;
  if (rsvg_handle_render_layer(mHandle, cairo, ("#" + *id).c_str(), &document, &error)) {
    surface = toSurface(image, size);
  } else {
    warnAndFree("cannot render the card " + *id, error);
  }
  // Both outcomes pass through here; toSurface has copied the pixels, so the cairo image can go.
  cairo_destroy(cairo);
  cairo_surface_destroy(image);
  return surface;
}

}  // namespace engine::render
