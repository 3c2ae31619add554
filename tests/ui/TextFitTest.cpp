// What a label reports about its text in its box, and the ellipsis that cuts
// a text to its label's width, measured with the real fonts.
#include <gtest/gtest.h>

#include <string>

#include "base/Utf8.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiNodes.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::ui::Text;

// The canvas is stretched over the whole design area, and labels are added to it as separate
// nodes. Labels from earlier cases stay on the canvas, so a case must measure its own label only.
class TextFitTest : public testing::Test {
 protected:
  TextFitTest() { canvas.addComponent<engine::ui::RectTransform>().stretch(); }

  // Makes a fresh label at (10, 10) whose box is exactly `size`. The font size and wrapping are
  // set before the text, and the reference stays usable because the node belongs to the world.
  Text& label(Vec2 size, const std::string& text, float fontSize, bool wrap = true) {
    Node& node = uitest::box(canvas, "Label", {10, 10}, size);
    auto& made = node.addComponent<Text>();
    made.setFontSize(fontSize);
    made.setWrap(wrap);
    made.setText(text);
    return made;
  }

  // Must be declared before the canvas, whose initialiser already creates a node in this world.
  engine::World world{engine::ClockMode::Manual};
  Node& canvas = world.createNode("Canvas");
};

TEST_F(TextFitTest, ReportsOverflowSplitWordsAndTheSmallestSizeDrawn) {
  struct Case {
    const char* what;
    std::string text;
    Vec2 box;
    float size;
    bool wrap;
    bool overflows;
    bool breaksWord;
    // In pixels, over the runs actually drawn; 0 when there is no text.
    int smallest;
  };
  // Overflow and a split word are separate findings. A word wider than a wrapped box is broken
  // over lines, so "Paramètres" in 60 pixels splits without overflowing, while the same kind of
  // excess without wrapping overflows and splits nothing. The markup case shows that one run of
  // size 11 decides the smallest size, although the label itself is set to 20.
  const Case cases[] = {
      {"a short word in a wide box", "Play", {200, 40}, 24, true, false, false, 24},
      {"wrapped lines within the height", "one two three", {70, 120}, 20, true, false, false, 20},
      {"wrapped lines past the height", "one two three four", {70, 30}, 20, true, true, false, 20},
      {"one word wider than the box", "Paramètres", {60, 200}, 20, true, false, true, 20},
      {"unwrapped and too wide", "Conditions d'utilisation", {120, 40}, 17, false, true, false, 17},
      {"a small run inside larger text", "<size=11>small</size> print", {300, 40}, 20, true, false, false, 11},
      {"the shrunken size itself", "Réglages", {200, 40}, 11, true, false, false, 11},
      {"no text", "", {100, 40}, 20, true, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const engine::ui::TextFit fit = label(c.box, c.text, c.size, c.wrap).fit();
    EXPECT_EQ(fit.overflows, c.overflows) << fit.used.x << " x " << fit.used.y;
    EXPECT_EQ(fit.breaksWord, c.breaksWord);
    EXPECT_EQ(fit.smallestPixelSize, c.smallest);
    EXPECT_EQ(fit.room, c.box);
  }
}

TEST_F(TextFitTest, AWrappedParagraphStaysInsideItsBoxInEveryAlignment) {
  // Long lines of short words with commas: measured word by word they fit,
  // measured whole they come out a few pixels wider (the second by five
  // pixels on one line, at the size other languages are shown at).
  const std::pair<std::string, float> paragraphs[] = {
      {"Draw one card, from the stock or the top of the pile, then tap a card and tap the pile to discard it. "
       "A card just taken from the pile cannot go straight back. A run is three or more cards of one suit in "
       "sequence (ace low); a set is three or four cards of one rank.",
       17.0f},
      {"Chi inizia può prendere la carta scoperta o passare; poi sceglie l'altro. Se passano entrambi, il primo "
       "giocatore pesca dal mazzo. Una scala è fatta di tre o più carte consecutive dello stesso seme (l'asso è "
       "basso); un tris o un poker, di tre o quattro carte dello stesso valore.",
       14.0f}};
  for (const auto& [paragraph, size] : paragraphs) {
    // Alignment shifts the lines inside the box, so an error in the measured line width can show
    // at the left edge, at the right edge or at both. That is why the runs are checked as well as
    // the overflow flag.
    for (auto align : {engine::render::HorizontalAlign::Left, engine::render::HorizontalAlign::Center,
                       engine::render::HorizontalAlign::Right}) {
      SCOPED_TRACE(paragraph.substr(0, 12) + " " + std::to_string(int(align)));
      Text& text = label({440, 400}, paragraph, size);
      text.setAlignment(align, engine::render::VerticalAlign::Top);
      EXPECT_FALSE(text.fit().overflows) << text.fit().used.x;
      EXPECT_GT(text.layout().lineCount, 3);
      // Both start at the opposite edge, so the first run replaces them and the loop ends with the
      // outermost edges of the drawn runs.
      float left = 440.0f;
      float right = 0.0f;
      for (const auto& run : text.layout().runs) {
        left = std::min(left, run.box.x);
        right = std::max(right, run.box.x + run.box.width);
      }
      EXPECT_GE(left, 0.0f);
      // Half a pixel of slack for rounding in the measured widths.
      EXPECT_LE(right, 440.5f);
      if (align == engine::render::HorizontalAlign::Right) {
        EXPECT_GT(right, 430.0f) << "still against the right edge";
      }
    }
  }
}

// The width `text` takes on one line in the label's style.
float widthOf(Text& label, const std::string& text) {
  label.setText(text);
  return label.preferredSize().x;
}

TEST_F(TextFitTest, AnEllipsisCutsAWideTextToTheLongestBeginningThatFits) {
  struct Case {
    std::string text;
    bool cut;
    std::string kept;  // the beginning shown before the ellipsis, when cut
  };
  // The kept beginnings are minimums, not exact cuts: the fonts decide how many more characters
  // fit, and the loop below checks that the cut is the longest possible.
  const Case cases[] = {
      {"Ann", false, ""},
      {"<u>Al", false, ""},  // shown as typed, never as markup
      {"Maximiliano Alexandre", true, "Max"},
      {"Ann Wolfeschlegelsteinhausen", true, "Ann"},  // no space left before the ellipsis
      {"WWWWWWWWWWWWWWWW", true, "WW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Text& name = label({110, 34}, "", 21.0f, true);
    // Bold changes the widths, so the cut has to be measured in the label's own style. Wrapping
    // and rich text start switched on to prove that the call turns both off.
    name.setBold(true);
    name.setRichText(true);
    engine::ui::setTextEllipsized(name, c.text);
    EXPECT_FALSE(name.richText());
    EXPECT_FALSE(name.wrap());
    EXPECT_FALSE(name.fit().overflows) << name.text();
    const std::string shown = name.text();
    if (!c.cut) {
      EXPECT_EQ(shown, c.text);
      continue;
    }
    // The ellipsis is one character but three bytes in UTF-8. Without this check a shorter text
    // would make the subtraction below wrap round.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
    const std::string kept = shown.substr(0, shown.size() - 3);
    // Searching backwards from position 0 can only match at the start, so this holds just when the
    // kept part is a prefix.
    EXPECT_EQ(c.text.rfind(kept, 0), 0u) << "a beginning of the text: " << kept;
    EXPECT_TRUE(kept.starts_with(c.kept)) << kept;
    EXPECT_NE(kept.back(), ' ');
    // One character more (past the spaces) would not fit.
    std::size_t next = kept.size();
    while (next < c.text.size() && c.text[next] == ' ') ++next;
    // Steps over a whole UTF-8 character, never into the middle of one. If "Ann" was kept from
    // "Ann Wolfe…", the loop skips the space at 3 and this moves from 4 to 5, so "Ann W" with an
    // ellipsis is what must be too wide.
    next = base::utf8::nextBoundary(c.text, next);
    EXPECT_GT(widthOf(name, c.text.substr(0, next) + "\u2026"), 110.5f);
  }
}

}  // namespace
