#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/render/Fonts.h"
#include "engine/render/Geometry.h"
#include "engine/render/RichText.h"

// Styled text laid out in a box: lines broken at spaces (and inside a word
// too long for a line), runs of one style placed along a shared baseline,
// aligned in both directions. Measured with the fonts at the size they are
// drawn (design size × pixel scale), so text is as sharp at 4K as at 720p.

namespace engine::render {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct LayoutBox {
  float width = 0.0f;   // design units
  float height = 0.0f;  // design units
  bool wrap = true;
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  float lineSpacing = 1.0f;  // times the font's line height
};

struct PlacedRun {
  std::string text;  // drawable: every character is in the font
  int pixelSize = 0;
  bool bold = false;
  bool underline = false;
  Color color;
  int link = -1;
  RectF box;              // design units, from the layout box's top left
  float baseline = 0.0f;  // design units, from the box's top
};

struct TextLayout {
  std::vector<PlacedRun> runs;
  std::vector<std::string> links;
  float width = 0.0f;  // of the widest line, design units
  float height = 0.0f;
  int lineCount = 0;
  float pixelScale = 1.0f;  // the scale the runs were measured at

  // The link under a point of the box, if any.
  std::optional<std::string> linkAt(Vec2 boxPoint) const;
};

TextLayout layoutText(const StyledText& text, const LayoutBox& box, float pixelScale, FontLibrary& fonts);

}  // namespace engine::render
