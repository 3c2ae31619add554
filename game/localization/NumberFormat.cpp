/*
 * Formats numbers by writing them with a point first and then swapping in the language's mark;
 * percentages add their sign to that result.
 */
#include "NumberFormat.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace localization {

namespace {

char decimalMark(Language language) { return language == Language::en ? '.' : ','; }

bool spaceBeforePercent(Language language) {
  return language == Language::fr || language == Language::de || language == Language::es;
}

}  // namespace

std::string formatDecimal(double value, int decimals, Language language) {
  // std::to_chars ignores the process's C locale, which may have been changed.
  std::array<char, 64> buffer{};
  // Decimals outside the range are clamped: 12 gives 9 places, -1 gives none.
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                          std::clamp(decimals, 0, 9));
  // Happens when the digits do not fit: 1e100 needs over 100 characters, so the result is empty.
  if (error != std::errc()) return {};
  std::string text(buffer.data(), end);
  // Fixed notation writes no thousands separators, so the only point is the decimal one.
  std::replace(text.begin(), text.end(), '.', decimalMark(language));
  return text;
}

std::string formatPercent(double value, int decimals, Language language) {
  return formatDecimal(value, decimals, language) + (spaceBeforePercent(language) ? " %" : "%");
}

}  // namespace localization
