/*
 * Checks how parsed rich text is broken into lines, placed in a box and searched for links. Each
 * test goes through one helper that parses a string and lays it out with the shared font library.
 * Expected sizes are mostly taken from a second layout of the same words rather than written as
 * numbers, so the tests do not depend on exact glyph widths.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Fonts.h"
#include "engine/render/TextLayout.h"

namespace {

using namespace engine::render;

const TextStyle kBase{20.0f, {1, 1, 1, 1}, false, false};

// At the default scale of 1 a design unit is one pixel. Only the scale test passes another value.
TextLayout layout(const std::string& rich, LayoutBox box, float scale = 1.0f) {
  return layoutText(parseRichText(rich, kBase), box, scale, FontLibrary::shared());
}

TEST(EngineTextLayout, FindsTheDejaVuFonts) {
  EXPECT_NE(FontLibrary::shared().font(20, false), nullptr);
  EXPECT_NE(FontLibrary::shared().font(20, true), nullptr);
  // Passes only where the font search ends at a file with DejaVu in its name, so the machine needs
  // that font installed.
  EXPECT_NE(findSystemFont(false).filename().string().find("DejaVu"), std::string::npos);
}

TEST(EngineTextLayout, WrapsAtSpacesWithinTheBox) {
  const TextLayout one = layout("knock gin undercut", {1000, 0, true});
  EXPECT_EQ(one.lineCount, 1);
  // Measured without wrapping, this is the width of the widest word. A box two units wider holds
  // any one of the words but no two together, hence three lines.
  const float longestWord = layout("undercut", {0, 0, false}).width;
  const TextLayout wrapped = layout("knock gin undercut", {longestWord + 2, 0, true});
  EXPECT_EQ(wrapped.lineCount, 3);
  EXPECT_LE(wrapped.width, longestWord + 2);
  EXPECT_GT(wrapped.height, one.height * 2.5f);
  const TextLayout unwrapped = layout("knock gin undercut", {80, 0, false});
  EXPECT_EQ(unwrapped.lineCount, 1);
  // Three line breaks make four lines, because the empty one between b and c counts.
  EXPECT_EQ(layout("a\nb\n\nc", {1000, 0, true}).lineCount, 4);
  // A word longer than the line is broken inside.
  EXPECT_GT(layout("Supercalifragilistic", {40, 0, true}).lineCount, 2);
}

TEST(EngineTextLayout, AlignsLinesInTheBox) {
  struct Case {
    HorizontalAlign horizontal;
    VerticalAlign vertical;
    float expectedLeft;  // as a share of the free room
    float expectedTop;
  };
  // The size of the text alone gives the free room around it. Were it 30 wide, 370 of the 400
  // would be free and centred text would start at 185.
  const TextLayout natural = layout("gin", {400, 200, false});
  const float freeX = 400 - natural.width;
  const float freeY = 200 - natural.height;
  for (const Case& c : {Case{HorizontalAlign::Left, VerticalAlign::Top, 0, 0},
                        Case{HorizontalAlign::Center, VerticalAlign::Middle, 0.5f, 0.5f},
                        Case{HorizontalAlign::Right, VerticalAlign::Bottom, 1, 1}}) {
    const TextLayout placed = layout("gin", {400, 200, false, c.horizontal, c.vertical});
    ASSERT_EQ(placed.runs.size(), 1u);
    EXPECT_NEAR(placed.runs[0].box.x, freeX * c.expectedLeft, 1.0f);
    // The top is compared with the natural layout, not with zero, so any offset of the run inside
    // its line cancels out.
    EXPECT_NEAR(placed.runs[0].box.y - natural.runs[0].box.y, freeY * c.expectedTop, 1.0f);
  }
}

TEST(EngineTextLayout, FindsLinksByPosition) {
  // The link splits the text into three runs, before, inside and after, so index 1 is the link.
  const TextLayout placed = layout("read <link=\"rules\">the rules</link> now", {1000, 0, false});
  ASSERT_EQ(placed.runs.size(), 3u);
  const RectF linkBox = placed.runs[1].box;
  EXPECT_EQ(placed.linkAt(linkBox.center()).value_or(""), "rules");
  EXPECT_FALSE(placed.linkAt(placed.runs[0].box.center()));
  EXPECT_FALSE(placed.linkAt({linkBox.x, linkBox.bottom() + 20}));
}

TEST(EngineTextLayout, MeasuresAtThePixelScaleAndReportsDesignUnits) {
  const TextLayout at720 = layout("Gin Rummy", {0, 0, false}, 1.0f);
  const TextLayout at4k = layout("Gin Rummy", {0, 0, false}, 3.0f);
  // The font is picked at 20 * 3 = 60 pixels, while the width comes back in design units. The two
  // widths therefore nearly match, and five percent allows for measuring at different sizes.
  EXPECT_EQ(at4k.runs[0].pixelSize, 60);
  EXPECT_NEAR(at4k.width, at720.width, at720.width * 0.05f);
}

TEST(EngineTextLayout, TextOutsideTheFontBecomesBoxes) {
  // A private-use character no font has, a CJK one DejaVu lacks, and bytes that are not UTF-8.
  const std::string text = "A \xEE\x80\x80 \xE4\xB8\xAD \xFF\xC3";
  const TextLayout placed = layout(text, {1000, 0, false});
  ASSERT_EQ(placed.runs.size(), 1u);
  EXPECT_EQ(placed.runs[0].text.find("\xEE\x80\x80"), std::string::npos);
  EXPECT_EQ(placed.runs[0].text.find("\xFF"), std::string::npos);
  EXPECT_NE(placed.runs[0].text.find("\xE2\x96\xA1"), std::string::npos);  // U+25A1
  EXPECT_GT(placed.width, 0.0f);
}

}  // namespace
