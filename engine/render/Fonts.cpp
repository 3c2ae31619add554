#include "engine/render/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/core/Log.h"

namespace engine::render {

namespace {

constexpr char32_t kBoxGlyph = U'\u25A1';
constexpr char32_t kReplacement = U'\uFFFD';

// Decodes one code point; a bad sequence reads as one byte of kReplacement.
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  int length = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + static_cast<std::size_t>(length) > text.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k < length; ++k) {
    const unsigned char next = byte(i + static_cast<std::size_t>(k));
    if ((next & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    code = (code << 6) | (next & 0x3F);
  }
  static constexpr std::array<char32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
  const bool valid =
      code >= kSmallest[static_cast<std::size_t>(length)] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
  if (!valid) {
    ++i;
    return kReplacement;
  }
  i += static_cast<std::size_t>(length);
  return code;
}

void encodeUtf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::filesystem::path findSystemFont(bool bold) {
  std::filesystem::path found;
  if (FcInit() == FcFalse) return found;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(bold ? "DejaVu Sans:bold" : "DejaVu Sans"));
  if (pattern == nullptr) return found;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match != nullptr) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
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

FontLibrary::~FontLibrary() {
  closeAll();
  if (mReady) TTF_Quit();
}

void FontLibrary::closeAll() {
  for (auto& [key, font] : mOpen) {
    if (font != nullptr) TTF_CloseFont(font);
  }
  mOpen.clear();
}

void FontLibrary::setFontFiles(std::filesystem::path regular, std::filesystem::path bold) {
  closeAll();
  mRegularFile = std::move(regular);
  mBoldFile = std::move(bold);
}

TTF_Font* FontLibrary::font(int pixelSize, bool bold) {
  if (!mReady) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 2000);
  const auto key = std::make_pair(pixelSize, bold);
  if (auto it = mOpen.find(key); it != mOpen.end()) return it->second;
  TTF_Font* opened = TTF_OpenFont(fontFile(bold).c_str(), pixelSize);
  if (opened == nullptr && bold) {
    // A missing bold face is no reason for missing text.
    opened = TTF_OpenFont(mRegularFile.c_str(), pixelSize);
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
  const bool boxProvided = font != nullptr && TTF_GlyphIsProvided32(font, kBoxGlyph) != 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t code = decodeUtf8(utf8, i);
    if (code == U'\t') code = U' ';
    if (code < 0x20 || code == 0x7F) continue;
    if (font != nullptr && TTF_GlyphIsProvided32(font, static_cast<Uint32>(code)) == 0) {
      code = boxProvided ? kBoxGlyph : U'?';
    }
    encodeUtf8(code, out);
  }
  return out;
}

}  // namespace engine::render
