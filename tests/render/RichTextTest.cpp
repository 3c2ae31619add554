/*
 * Feeds marked-up strings to the rich text parser and compares the styled runs that come back. A
 * table of inputs covers the tags and the malformed markup that stays as text, each row checked
 * run by run for text, size, colour, weight, underline and link. Separate tests cover hex colours
 * with alpha, and escaped text placed inside a colour tag. Colours are compared as hex strings, so
 * a failure prints a readable value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/RichText.h"

namespace {

using engine::Color;
using engine::render::parseRichText;
using engine::render::StyledRun;
using engine::render::TextStyle;

// A run as the table writes it: text, size, colour as hex, bold, underline, link.
struct Expected {
  // The defaults repeat the base style that ParsesTheSubset parses with, so a row names only what
  // its tags change; alter both together.
  Expected(std::string text, float size = 20.0f, std::string color = "#FFFFFF", bool bold = false,
           bool underline = false, std::string link = "")
      : text(std::move(text)),
        size(size),
        color(std::move(color)),
        bold(bold),
        underline(underline),
        link(std::move(link)) {}
  std::string text;
  float size;
  std::string color;
  bool bold;
  bool underline;
  std::string link;
};

struct Case {
  const char* name;
  std::string input;
  std::vector<Expected> runs;
};

std::string hexOf(Color color) {
  // Room for '#', six digits and the terminating null, which holds while each channel stays within
  // 0 to 1.
  char text[8];
  // Adding 0.5 before the cast rounds to nearest, so a channel that scales to 127.9999 prints as
  // 80, not 7F. Alpha is left out.
  std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(color.r * 255 + 0.5f),
                static_cast<int>(color.g * 255 + 0.5f), static_cast<int>(color.b * 255 + 0.5f));
  return text;
}

TEST(EngineRichText, ParsesTheSubset) {
  // In the nesting row, x is bold red, y adds the underline, and z is white again but still bold,
  // because closing the colour leaves the outer tag open.
  const std::vector<Case> cases{
      {"plain", "Hello", {{"Hello"}}},
      {"bold", "a<b>b</b>c", {{"a"}, {"b", 20, "#FFFFFF", true}, {"c"}}},
      {"underline", "<u>u</u>", {{"u", 20, "#FFFFFF", false, true}}},
      {"size", "<size=32>big</size>small", {{"big", 32}, {"small"}}},
      {"short colour", "<#FF0000>red</color>", {{"red", 20, "#FF0000"}}},
      {"long colour", "<color=#00ff00>green</color>!", {{"green", 20, "#00FF00"}, {"!"}}},
      {"quoted colour", "<color=\"#0000FF\">blue</color>", {{"blue", 20, "#0000FF"}}},
      {"nesting",
       "<b><#FF0000>x<u>y</u></color>z</b>",
       {{"x", 20, "#FF0000", true}, {"y", 20, "#FF0000", true, true}, {"z", 20, "#FFFFFF", true}}},
      {"link", "see <link=\"rules\">rules</link>", {{"see "}, {"rules", 20, "#FFFFFF", false, false, "rules"}}},
      {"line break tag", "a<br>b", {{"a\nb"}}},
      {"unknown tag stays", "<i>x</i>", {{"<i>x</i>"}}},
      {"bad colour stays", "<#GG0000>x", {{"<#GG0000>x"}}},
      {"bad size stays", "<size=big>x", {{"<size=big>x"}}},
      {"unclosed bracket stays", "a < b", {{"a < b"}}},
      {"stray closing tag dropped", "a</b></color>b", {{"ab"}}},
      {"empty", "", {}},
  };
  const TextStyle base{20.0f, {1, 1, 1, 1}, false, false};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = parseRichText(c.input, base);
    // Stops the test on a count mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(parsed.runs.size(), c.runs.size());
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
      const StyledRun& got = parsed.runs[i];
      const Expected& want = c.runs[i];
      EXPECT_EQ(got.text, want.text);
      EXPECT_FLOAT_EQ(got.style.size, want.size);
      EXPECT_EQ(hexOf(got.style.color), want.color);
      EXPECT_EQ(got.style.bold, want.bold);
      EXPECT_EQ(got.style.underline, want.underline);
      // A run stores an index into the links list, negative when it has none.
      const std::string link = got.link >= 0 ? parsed.links.at(static_cast<std::size_t>(got.link)) : "";
      EXPECT_EQ(link, want.link);
    }
  }
}

TEST(EngineRichText, ReadsHexColoursWithAlpha) {
  const auto color = engine::render::parseHexColor("#FF000080");
  ASSERT_TRUE(color);
  // The last two digits are alpha: hex 80 is 128, about 0.502.
  EXPECT_NEAR(color->a, 128.0f / 255.0f, 1e-6f);
  for (const char* bad : {"FF0000", "#FF00", "#FF00000", "#XYZXYZ", ""}) {
    EXPECT_FALSE(engine::render::parseHexColor(bad)) << bad;
  }
}

// Whatever another player writes shows as written, inside any markup around it.
TEST(EngineRichText, EscapedTextShowsAsWritten) {
  const char* texts[] = {"<b>bold</b>",
                         "</color><size=90>big",
                         "a < b > c",
                         "<link=\"x\">x</link>",
                         "</noparse><b>out</b>",
                         "<noparse>",
                         "<br><<>>",
                         "plain"};
  TextStyle base;
  base.size = 20.0f;
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const auto styled = parseRichText("<color=#FF0000>" + engine::render::escapeRichText(text) + "</color> end", base);
    std::string shown;
    for (const StyledRun& run : styled.runs) {
      shown += run.text;
      // The tail after the closing colour tag is outside the red, so it skips the style checks.
      if (run.text != " end") {
        EXPECT_EQ(hexOf(run.style.color), "#FF0000");
        EXPECT_EQ(run.style.size, 20.0f);
        EXPECT_FALSE(run.style.bold);
      }
      EXPECT_EQ(run.link, -1);
    }
    // Comparing the joined text lets the parser split it into any number of runs.
    EXPECT_EQ(shown, std::string(text) + " end");
  }
}

}  // namespace
