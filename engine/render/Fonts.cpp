/*
 * Finds font files, opens them at the sizes asked for and prepares text for them. The constructor
 * settles the two file paths, font() opens a size on first request and keeps it in a map, and
 * drawable() rewrites text so that the chosen font has a glyph for what is left. The library owns
 * the open fonts, and callers hold bare pointers to them.
 */
#include "engine/render/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "base/Utf8.h"
#include "engine/core/Log.h"

namespace engine::render {

namespace {

constexpr char32_t kBoxGlyph = U'\u25A1';

}  // namespace

std::filesystem::path findSystemFont(bool bold) {
  std::filesystem::path found;
  if (FcInit() == FcFalse) return found;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(bold ? "DejaVu Sans:bold" : "DejaVu Sans"));
  if (pattern == nullptr) return found;
  // Fontconfig expects both substitutions before a match; they fill in the user's rules and the
  // default values.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match != nullptr) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
      // The string belongs to the match, so it is copied into the path before the match is
      // destroyed.
      found = reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return found;
}

FontLibrary& FontLibrary::shared() {
  static FontLibrary library;
  return library;
}

FontLibrary::FontLibrary() {
  mReady = TTF_WasInit() > 0 || TTF_Init() == 0;
  if (!mReady) log::warning(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  mRegularFile = findSystemFont(false);
  mBoldFile = findSystemFont(true);
  // Debian's own place for the fonts, should fontconfig be unusable.
  const std::filesystem::path dejavu = "/usr/share/fonts/truetype/dejavu";
  if (mRegularFile.empty()) mRegularFile = dejavu / "DejaVuSans.ttf";
  if (mBoldFile.empty()) mBoldFile = dejavu / "DejaVuSans-Bold.ttf";
}

// Fonts have to be closed while SDL_ttf is still running, so closeAll comes before TTF_Quit.
FontLibrary::~FontLibrary() {
  closeAll();
  if (mReady) TTF_Quit();
}

void FontLibrary::closeAll() {
  for (auto& [key, font] : mOpen) {
    // Sizes that failed to open are in the map as null.
    if (font != nullptr) TTF_CloseFont(font);
  }
  mOpen.clear();
}

// Pointers handed out by font() earlier are dangling after this and must be asked for again.
// Clearing the map also lets failed sizes be tried with the new files.
void FontLibrary::setFontFiles(std::filesystem::path regular, std::filesystem::path bold) {
  closeAll();
  mRegularFile = std::move(regular);
  mBoldFile = std::move(bold);
}

TTF_Font* FontLibrary::font(int pixelSize, bool bold) {
  if (!mReady) return nullptr;
  // Clamping before the key is made lets sizes 0 and 1 share one entry.
  pixelSize = std::clamp(pixelSize, 1, 2000);
  const auto key = std::make_pair(pixelSize, bold);
  if (auto it = mOpen.find(key); it != mOpen.end()) return it->second;
  TTF_Font* opened = TTF_OpenFont(fontFile(bold).c_str(), pixelSize);
  if (opened == nullptr && bold) {
    // A missing bold face is no reason for missing text.
    opened = TTF_OpenFont(mRegularFile.c_str(), pixelSize);
    // The regular face stands in, and SDL_ttf thickens it to look bold.
    if (opened != nullptr) TTF_SetFontStyle(opened, TTF_STYLE_BOLD);
  }
  if (opened == nullptr) {
    log::warning("cannot open the font " + fontFile(bold).string() + ": " + TTF_GetError());
  } else {
    TTF_SetFontHinting(opened, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(opened, 1);
  }
  mOpen[key] = opened;  // a failure is remembered too, and not retried every frame
  return opened;
}

std::string FontLibrary::drawable(TTF_Font* font, std::string_view utf8) const {
  std::string out;
  out.reserve(utf8.size());
  // Asked once per call, since the answer is the same for every character.
  const bool boxProvided = font != nullptr && TTF_GlyphIsProvided32(font, kBoxGlyph) != 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const base::utf8::Decoded decoded = base::utf8::decode(utf8, i);  // a bad byte reads as U+FFFD
    i += decoded.length;
    // A tab becomes a space before the control test, which would otherwise drop it: "a", tab, "b"
    // comes out as "a b".
    char32_t code = decoded.point == U'\t' ? U' ' : decoded.point;
    if (base::utf8::isControl(code)) continue;
    // Without a font there is nothing to check against, so the remaining characters pass
    // unchanged.
    if (font != nullptr && TTF_GlyphIsProvided32(font, static_cast<Uint32>(code)) == 0) {
      code = boxProvided ? kBoxGlyph : U'?';
    }
    base::utf8::append(out, code);
  }
  return out;
}

}  // namespace engine::render
