#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

// The rich-text subset of labels:
//   <b>…</b>  <u>…</u>  <size=N>…</size>  <#RRGGBB>…</color>  <color=#RRGGBB>…</color>
//   <link="id">…</link>  <br>  <noparse>…</noparse> (text up to the closing tag, tags and all)
// Colours take six or eight hex digits. Tags nest. A tag outside the subset,
// or a malformed one, stays in the text as written; a closing tag with
// nothing open is dropped.

namespace engine::render {

struct TextStyle {
  float size = 24.0f;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  bool bold = false;
  bool underline = false;

  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct StyledRun {
  std::string text;  // may hold '\n'
  TextStyle style;
  int link = -1;  // index into StyledText::links

  friend bool operator==(const StyledRun&, const StyledRun&) = default;
};

struct StyledText {
  std::vector<StyledRun> runs;  // neighbours always differ in style or link
  std::vector<std::string> links;
};

StyledText parseRichText(std::string_view text, const TextStyle& base);
// `text` written so that parseRichText shows it as it is: for text another
// player wrote, which must never style, link or break a label.
std::string escapeRichText(std::string_view text);
// The whole text in one style, tags and all.
StyledText plainText(std::string_view text, const TextStyle& base);

// "#RRGGBB" or "#RRGGBBAA"; nullopt for anything else.
std::optional<Color> parseHexColor(std::string_view text);

}  // namespace engine::render
