#pragma once

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>

// The fonts text is drawn with: DejaVu Sans and its bold face, found through
// fontconfig, or files set by the game. Fonts are opened once per pixel size
// with light hinting. When no font can be opened at all, text still lays out
// with estimated metrics and simply is not drawn.

namespace engine::render {

class FontLibrary {
 public:
  // The process's fonts; opens SDL_ttf on first use.
  static FontLibrary& shared();

  FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;
  ~FontLibrary();

  // Replaces the font files (closing every open size).
  void setFontFiles(std::filesystem::path regular, std::filesystem::path bold);
  const std::filesystem::path& fontFile(bool bold) const { return bold ? mBoldFile : mRegularFile; }

  // Null when no font could be opened.
  TTF_Font* font(int pixelSize, bool bold);

  // Replaces what the font cannot draw with a box glyph (or '?'), bad UTF-8
  // included, and drops control characters. Text in, text out, never a throw.
  std::string drawable(TTF_Font* font, std::string_view utf8) const;

 private:
  void closeAll();

  bool mReady = false;
  std::filesystem::path mRegularFile;
  std::filesystem::path mBoldFile;
  std::map<std::pair<int, bool>, TTF_Font*> mOpen;
};

// The DejaVu file fontconfig picks for the style, or an empty path.
std::filesystem::path findSystemFont(bool bold);

}  // namespace engine::render
