/*
 * Checks that numbers take the decimal mark and percent sign spacing of each language, and that
 * they are rounded, not cut off, to the number of decimals asked for.
 */
#include <gtest/gtest.h>

#include <string>

#include "localization/NumberFormat.h"

using namespace localization;

TEST(NumberFormatTest, EachLanguageWritesItsDecimalMarkAndPercentSign) {
  struct Case {
    Language language;
    const char* none;
    const char* twoThirds;
  };
  const Case cases[] = {
      {Language::en, "0.00%", "66.67%"},   {Language::fr, "0,00 %", "66,67 %"}, {Language::de, "0,00 %", "66,67 %"},
      {Language::es, "0,00 %", "66,67 %"}, {Language::it, "0,00%", "66,67%"},   {Language::pt, "0,00%", "66,67%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(languageCode(c.language)));
    EXPECT_EQ(formatPercent(0.0, 2, c.language), c.none);
    EXPECT_EQ(formatPercent(200.0 / 3.0, 2, c.language), c.twoThirds);
  }
}

TEST(NumberFormatTest, RoundsToTheDecimalsAskedFor) {
  EXPECT_EQ(formatDecimal(12.5, 2, Language::en), "12.50");
  // Rounding can carry into a new digit: 99.999 at two decimals becomes 100.00 and then takes the
  // German comma.
  EXPECT_EQ(formatDecimal(99.999, 2, Language::de), "100,00");
  EXPECT_EQ(formatDecimal(100.0, 0, Language::fr), "100");
  EXPECT_EQ(formatPercent(12.5, 1, Language::it), "12,5%");
}
