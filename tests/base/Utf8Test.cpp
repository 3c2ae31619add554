// UTF-8 as every part of the game reads it: what counts as well formed, how
// ill-formed bytes are dropped or replaced, where characters begin, and the
// character classes and case taken from Unicode's data.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/Utf8.h"

namespace {

using namespace base::utf8;

// One row of input with the answers expected of the checking functions. The two answers are
// separate because wellFormed() also drops NUL, which is valid: "a\0b" has a valid prefix of 3 yet
// leaves "ab".
struct Sequence {
  const char* name;
  std::string bytes;
  std::size_t validPrefix;  // bytes before the first ill-formed one
  std::string kept;         // what wellFormed() leaves

  friend void PrintTo(const Sequence& c, std::ostream* os) { *os << c.name; }
};

// Some literals are split because a \x escape takes in every hex digit after it: "\x80b" would be
// one escape, not a byte and a letter. The overlong rows spell small values in too many bytes,
// such as C0 AF for the slash, 0x2F. The surrogate row would decode to U+D800, and pastMaximum to
// 0x110000, one beyond the last code point.
const Sequence kSequences[] = {
    {"empty", "", 0, ""},
    {"ascii", "Gin 100", 7, "Gin 100"},
    {"twoThreeFourBytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x82\xA1", 9, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x82\xA1"},
    {"largestScalar", "\xF4\x8F\xBF\xBF", 4, "\xF4\x8F\xBF\xBF"},
    {"strayContinuation",
     "a\x80"
     "b",
     1, "ab"},
    {"truncatedAtEnd", "a\xE2\x82", 1, "a"},
    {"truncatedBeforeAscii", "\xE6\xB1z", 0, "z"},
    {"overlongTwoByte", "\xC1\xBF", 0, ""},
    {"overlongSlash", "\xC0\xAF", 0, ""},
    {"overlongThreeByte",
     "\xE0\x80\xAF"
     "x",
     0, "x"},
    {"overlongFourByte", "\xF0\x8F\xBF\xBF", 0, ""},
    {"surrogate", "\xED\xA0\x80", 0, ""},
    {"pastMaximum", "\xF4\x90\x80\x80", 0, ""},
    {"leadPastF4", "\xF5\x80\x80\x80", 0, ""},
    {"ff", "ok\xFF", 2, "ok"},
    {"nulIsValidButDropped", std::string("a\0b", 3), 3, "ab"},
    // Past the eight-bytes-at-a-time run of ASCII, the first bad byte is still found.
    {"afterLongAscii",
     "0123456789abc\xFF"
     "def",
     13, "0123456789abcdef"},
    {"longAsciiThenCharacter", "0123456789abcdef\xC3\xA9", 18, "0123456789abcdef\xC3\xA9"},
};

class BaseUtf8Sequences : public testing::TestWithParam<Sequence> {};

TEST_P(BaseUtf8Sequences, AreCheckedStrictly) {
  const Sequence& c = GetParam();
  EXPECT_EQ(validPrefixLength(c.bytes), c.validPrefix);
  EXPECT_EQ(isValid(c.bytes), c.validPrefix == c.bytes.size());
  // The visitor never stops by itself, so a false result can only come from an ill-formed byte.
  EXPECT_EQ(forEachCodePoint(c.bytes, [](char32_t) { return true; }), isValid(c.bytes));
  EXPECT_EQ(wellFormed(c.bytes), c.kept);
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, BaseUtf8Sequences, testing::ValuesIn(kSequences),
                         [](const testing::TestParamInfo<Sequence>& info) { return info.param.name; });

// A bad byte has length 1 even when a longer sequence was begun: E2 82 reads as one replacement
// for E2, and a caller that steps on by the length meets 82 next. ED BF BF is refused because it
// would be the surrogate U+DFFF.
TEST(BaseUtf8, DecodesEachLengthAndReadsABadByteAsOneReplacement) {
  struct Case {
    std::string bytes;
    char32_t point;
    std::size_t length;
    bool wellFormed;
  };
  const Case cases[] = {
      {"A", U'A', 1, true},
      {"\xC3\xA9", U'\u00E9', 2, true},
      {"\xE2\x82\xAC", U'\u20AC', 3, true},
      {"\xF0\x9F\x82\xA1", U'\U0001F0A1', 4, true},
      {"\xE2\x82", kReplacement, 1, false},
      {"\xED\xBF\xBF", kReplacement, 1, false},
      {"\xBF", kReplacement, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const Decoded decoded = decode(c.bytes, 0);
    EXPECT_EQ(decoded.point, c.point);
    EXPECT_EQ(decoded.length, c.length);
    EXPECT_EQ(decoded.wellFormed, c.wellFormed);
  }
  // At the end of the text the length is 0, so a loop that steps by it has to test for the end
  // itself.
  EXPECT_EQ(decode("ab", 2).length, 0u);
  EXPECT_EQ(decode("a\xC3\xA9", 1).point, U'\u00E9');
}

TEST(BaseUtf8, EncodesEveryLengthBoundaryAndDecodesItBack) {
  // The values stand on either side of each change in length: 0x7F is the last to fit one byte and
  // 0x80 the first to need two. U+0000 is written as one plain zero byte.
  const char32_t points[] = {0x0, 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF};
  const std::size_t lengths[] = {1, 1, 2, 2, 3, 3, 4, 4};
  for (std::size_t i = 0; i < std::size(points); ++i) {
    SCOPED_TRACE(static_cast<unsigned>(points[i]));
    std::string bytes;
    append(bytes, points[i]);
    ASSERT_EQ(bytes.size(), lengths[i]);
    const Decoded back = decode(bytes, 0);
    EXPECT_TRUE(back.wellFormed);
    EXPECT_EQ(back.point, points[i]);
    EXPECT_EQ(back.length, lengths[i]);
  }
}

TEST(BaseUtf8, VisitingStopsWhenTheVisitorSaysSo) {
  std::vector<char32_t> seen;
  const bool whole = forEachCodePoint("a\xC3\xA9z", [&seen](char32_t point) {
    seen.push_back(point);
    return point != U'\u00E9';
  });
  EXPECT_FALSE(whole);
  // The point that makes the visitor stop has already been handed over, so it is in the list; z is
  // not.
  EXPECT_EQ(seen, (std::vector<char32_t>{U'a', U'\u00E9'}));

  seen.clear();
  // This visitor always agrees to go on, so here false means that the text itself broke off. The
  // result alone does not tell the two causes apart.
  EXPECT_FALSE(
      forEachCodePoint("ab\xFF"
                       "c",
                       [&seen](char32_t point) {
                         seen.push_back(point);
                         return true;
                       }));
  EXPECT_EQ(seen, (std::vector<char32_t>{U'a', U'b'}));  // nothing past the break
}

TEST(BaseUtf8, CharacterPositionsNeverFallInsideACharacter) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x82\xA1z";  // a é € 🂡 z: 5 characters, 11 bytes
  EXPECT_EQ(codePointCount(text), 5u);
  // Indexed by character, with values in bytes. Index 5 is the end of the text, and index 6, past
  // it, stays at 11.
  const std::size_t starts[] = {0, 1, 3, 6, 10, 11, 11};
  for (std::size_t index = 0; index < std::size(starts); ++index) {
    EXPECT_EQ(byteOffset(text, index), starts[index]) << index;
  }
  EXPECT_EQ(nextBoundary(text, 1), 3u);
  EXPECT_EQ(nextBoundary(text, 6), 10u);
  EXPECT_EQ(nextBoundary(text, 11), 11u);
  EXPECT_EQ(firstCodePoints(text, 3), "a\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(firstCodePoints(text, 50), text);

  // Pairs of a byte limit and the length kept. The euro sign fills bytes 3 to 5, so a limit of 5
  // cuts back to 3; the card fills 6 to 9, so 9 cuts back to 6. A limit beyond the text keeps all
  // 11.
  const std::size_t prefixes[][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {5, 3}, {9, 6}, {10, 10}, {11, 11}, {99, 11}};
  for (const auto& [maxBytes, length] : prefixes) {
    EXPECT_EQ(prefixOfBytes(text, maxBytes).size(), length) << maxBytes;
  }
  EXPECT_EQ(codePointCount("a\xFF\xFF"), 3u);  // an ill-formed byte takes one position
}

// The class covers 0x00 to 0x1F and 0x7F to 0x9F. 0xA0 lies just past it, and the zero-width space
// and line separator belong to other classes although they draw nothing.
TEST(BaseUtf8, ControlCharactersAreUnicodesCc) {
  const char32_t controls[] = {0x00, 0x09, 0x0A, 0x1F, 0x7F, 0x80, 0x85, 0x9F};
  const char32_t others[] = {U' ', U'~', 0xA0, U'\u00E9', U'\u200B', U'\u2028', U'\uFFFD', U'\U0001F0A1'};
  for (char32_t point : controls) EXPECT_TRUE(isControl(point)) << static_cast<unsigned>(point);
  for (char32_t point : others) EXPECT_FALSE(isControl(point)) << static_cast<unsigned>(point);
}

// The division sign U+00F7 stands among the small Latin letters, whose capitals lie 0x20 lower;
// that plain step would turn it into the multiplication sign U+00D7. The capital of ÿ is U+0178,
// outside that block, so the step fails there too.
TEST(BaseUtf8, UpperCaseCoversEveryAlphabetAndKeepsTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"gin rummy 100!", "GIN RUMMY 100!"},
      {"été à ça", "ÉTÉ À ÇA"},
      {"año œuvre", "AÑO ŒUVRE"},
      {"ÿ", "Ÿ"},
      {"straße", "STRAßE"},  // ß has no single capital
      {"÷ ×", "÷ ×"},        // no letters
      {"ω д", "Ω Д"},
      {"山", "山"},
      {"ok\xFF!", "OK\xFF!"},  // a bad byte is kept
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(toUpper(in), out) << in;
}

// Combining marks such as U+0301 count as invisible because they need a letter to sit on. The
// replacement character counts as visible.
TEST(BaseUtf8, InvisibleCharactersDrawNothingByThemselves) {
  const char32_t invisible[] = {U' ',      0xA0,      U'\u3000', U'\u200B', U'\u200D', U'\u2060', U'\uFEFF', U'\u3164',
                                U'\u115F', U'\u0301', U'\u20DD', U'\u2028', U'\u202E', U'\u00AD', 0x09,      0x85};
  const char32_t visible[] = {U'a', U'9', U'.', U'\u00E9', U'\u0416', U'\u5C71', U'\u0645', U'\U0001F0A1', U'\uFFFD'};
  for (char32_t point : invisible) EXPECT_TRUE(isInvisible(point)) << std::hex << static_cast<unsigned>(point);
  for (char32_t point : visible) EXPECT_FALSE(isInvisible(point)) << std::hex << static_cast<unsigned>(point);
  for (char32_t point :
       {U'\u202A', U'\u202B', U'\u202C', U'\u202D', U'\u202E', U'\u2066', U'\u2067', U'\u2068', U'\u2069'}) {
    EXPECT_TRUE(isBidiControl(point)) << std::hex << static_cast<unsigned>(point);
  }
  // The edges of the two ranges above: U+2065 and U+206A lie just outside the second. The marks
  // U+200E and U+200F concern direction too, but are not counted.
  for (char32_t point : {U'\u200E', U'\u200F', U'\u2065', U'\u206A', U'a'}) {
    EXPECT_FALSE(isBidiControl(point)) << std::hex << static_cast<unsigned>(point);
  }
}

// Canonical order sorts marks by combining class, so the dot below, 220, moves ahead of the dot
// above, 230.
TEST(BaseUtf8, ComposedFormJoinsMarksToTheirLetters) {
  const std::pair<std::string, std::string> cases[] = {
      {"e\u0301", "\u00E9"},
      {"\u00E9", "\u00E9"},
      {"A\u030A", "\u00C5"},
      {"\u212B", "\u00C5"},                // the angstrom sign is the letter
      {"\u1100\u1161", "\uAC00"},          // Hangul jamo compose to a syllable
      {"q\u0307\u0323", "q\u0323\u0307"},  // marks in canonical order, no letter for them
      {"", ""},
      {"plain", "plain"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(toNfc(in), out) << in;
  // Ill-formed input gives no value at all, unlike the empty string, which gives an empty string.
  EXPECT_FALSE(toNfc("a\xFF"));
  EXPECT_FALSE(toNfc("\xed\xa0\x80"));
}

}  // namespace
