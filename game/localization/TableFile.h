#pragma once
// Reads the localization table file: tab-separated, UTF-8, one row per key and
// one column per language.
//
//   # comment lines and blank lines are skipped
//   key<TAB>en<TAB>fr<TAB>de<TAB>es<TAB>it<TAB>pt
//   TITLE<TAB>Gin Rummy<TAB>Gin Rummy<TAB>...
//
// The header names the language columns in any order (a language without a
// column has no texts). Every row has exactly as many cells as the header; an
// empty cell is a missing text. Inside a cell "\n" is a line break, "\t" a
// tab and "\\" a backslash.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "LKeys.h"
#include "Language.h"
#include "LoadError.h"

namespace localization {

// Texts by key value, then by language value; an absent text has no value.
using TableTexts = std::vector<std::array<std::optional<std::string>, LANGUAGE_COUNT>>;

// Parses `content`; `sourceName` names it in error messages.
std::variant<TableTexts, LoadError> parseTable(std::string_view content, const std::string& sourceName);

}  // namespace localization
