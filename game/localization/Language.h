#pragma once
// The six languages of the game. Their numbers are what the preferences
// store as the chosen language, so they never change.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace localization {

enum class Language : int32_t { en = 0, fr = 1, de = 2, es = 3, it = 4, pt = 5 };

inline constexpr int32_t LANGUAGE_COUNT = 6;
inline constexpr Language DEFAULT_LANGUAGE = Language::en;

// The two-letter code of the language ("en", "fr", ...), which also heads its
// column in the table; an empty view for a value outside the enumeration.
std::string_view languageCode(Language language);

std::optional<Language> languageFromCode(std::string_view code);
std::optional<Language> languageFromValue(int32_t value);

const std::array<Language, LANGUAGE_COUNT>& allLanguages();

}  // namespace localization
