/*
 * Checks two helpers without a server: counting the characters of a UTF-8 text, and numbering the
 * reset periods of a statistic.
 */
#include <gtest/gtest.h>

#include "server/backend/ResetPeriod.h"
#include "server/backend/TextRules.h"

namespace server::backend {
namespace {

TEST(TextRulesTest, PlainCharactersAreCountedAndBrokenTextRefused) {
  struct Case {
    std::string text;
    // Empty means the text is refused, which differs from 0: the empty string is well-formed and
    // just has no characters.
    std::optional<std::size_t> count;
  };
  const std::vector<Case> cases = {
      {"abc", 3},
      {"Zoë", 3},
      {"山田", 2},
      {"🂡", 1},
      {"", 0},
      {"a\x01", std::nullopt},
      {"\x7f", std::nullopt},
      {"\xc2\x85", std::nullopt},      // C1
      {"\xc0\xaf", std::nullopt},      // overlong
      {"\xed\xa0\x80", std::nullopt},  // surrogate
      {"\xe6\xb1", std::nullopt},      // cut short
      {"\xff", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(countPlainCharacters(c.text), c.count) << c.text;
}

TEST(ResetPeriodTest, VersionsMoveOnAtEachPeriodsBoundary) {
  constexpr std::int64_t kMonday = 1'704'067'200'000;  // 2024-01-01 00:00 UTC
  constexpr std::int64_t kDay = 24LL * 3600 * 1000;
  struct Case {
    ResetPeriod period;
    std::int64_t before;
    std::int64_t after;
  };
  // Each pair is one millisecond apart across a boundary, and the number must rise by exactly one.
  // January has 31 days, so 31 * kDay after its first day is where the next month starts.
  const std::vector<Case> cases = {
      {ResetPeriod::Week, kMonday - 1, kMonday},
      {ResetPeriod::Day, kMonday + kDay - 1, kMonday + kDay},
      {ResetPeriod::Hour, kMonday + 3'599'999, kMonday + 3'600'000},
      {ResetPeriod::Month, kMonday + 31 * kDay - 1, kMonday + 31 * kDay},  // 1 February
  };
  for (const auto& c : cases) {
    EXPECT_EQ(statisticVersionAt(c.period, c.before) + 1, statisticVersionAt(c.period, c.after))
        << resetPeriodName(c.period);
  }
  // The first and last millisecond of one week share a number, so weeks run from Monday to Monday
  // in UTC.
  EXPECT_EQ(statisticVersionAt(ResetPeriod::Week, kMonday),
            statisticVersionAt(ResetPeriod::Week, kMonday + 7 * kDay - 1));
  EXPECT_EQ(statisticVersionAt(ResetPeriod::Never, 0), statisticVersionAt(ResetPeriod::Never, kMonday));
  EXPECT_EQ(parseResetPeriod("Week"), ResetPeriod::Week);
  // Names are matched with their case, so a lower-case period isn't recognised.
  EXPECT_FALSE(parseResetPeriod("week"));
}

}  // namespace
}  // namespace server::backend
