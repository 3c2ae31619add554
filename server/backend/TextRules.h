#pragma once
// Rules for text that players send.
#include <cstddef>
#include <optional>
#include <string_view>

namespace server::backend {

// Number of code points of valid UTF-8 without control characters (C0, DEL,
// C1); nothing when the text breaks either rule.
std::optional<std::size_t> countPlainCharacters(std::string_view text);

// 1 to 25 characters of plain text, so social full names in any alphabet fit.
bool isValidDisplayName(std::string_view name);

// Data keys and event names: 1 to `maxLength` of A-Z a-z 0-9 _ . -
bool isValidKey(std::string_view key, std::size_t maxLength);

}  // namespace server::backend
