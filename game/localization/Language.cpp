/*
 * Maps a language to its stored number and its two-letter code and back. Numbers and codes that
 * match no language give an empty result instead of an invalid enum value.
 */
#include "Language.h"

#include <algorithm>

namespace localization {

namespace {

// Indexed by the enum's number, so the order must match Language: index 2 is both "de" and
// Language::de.
constexpr std::array<std::string_view, LANGUAGE_COUNT> LANGUAGE_CODES = {"en", "fr", "de", "es", "it", "pt"};

}  // namespace

std::string_view languageCode(Language language) {
  auto value = int32_t(language);
  if (value < 0 || value >= LANGUAGE_COUNT) return {};
  return LANGUAGE_CODES[size_t(value)];
}

std::optional<Language> languageFromCode(std::string_view code) {
  auto found = std::find(LANGUAGE_CODES.begin(), LANGUAGE_CODES.end(), code);
  if (found == LANGUAGE_CODES.end()) return std::nullopt;
  // The position is the value: "es" is found at index 3, which is Language::es.
  return Language(int32_t(found - LANGUAGE_CODES.begin()));
}

std::optional<Language> languageFromValue(int32_t value) {
  if (value < 0 || value >= LANGUAGE_COUNT) return std::nullopt;
  return Language(value);
}

const std::array<Language, LANGUAGE_COUNT>& allLanguages() {
  static const std::array<Language, LANGUAGE_COUNT> languages = {Language::en, Language::fr, Language::de,
                                                                 Language::es, Language::it, Language::pt};
  return languages;
}

}  // namespace localization
