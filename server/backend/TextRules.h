#pragma once
// Rules for text that players send.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace server::backend {

// Number of code points of valid UTF-8 without control characters (C0, DEL,
// C1); nothing when the text breaks either rule.
std::optional<std::size_t> countPlainCharacters(std::string_view text);

inline constexpr std::size_t kMaxDisplayNameBytes = 200;
inline constexpr std::size_t kMaxDisplayNameCharacters = 25;

// A display name as it is kept: in composed form (NFC), 1 to 25 characters
// of plain text counted after composing, so social full names in any
// alphabet fit; at most 200 bytes as sent. Nothing for a name that shows as
// blank (only spaces, zero-width or other invisible characters) or carries
// bidirectional embeddings, overrides or isolates, which could make it read
// as another player's name or reorder the text around it.
std::optional<std::string> displayNameAsKept(std::string_view name);
inline bool isValidDisplayName(std::string_view name) { return displayNameAsKept(name).has_value(); }

// A player's picture: empty (none), a guest picture's number (1 to 3
// digits), or an absolute http or https address with a host and no spaces.
bool isValidAvatarUrl(std::string_view url);

// Data keys and event names: 1 to `maxLength` of A-Z a-z 0-9 _ . -
bool isValidKey(std::string_view key, std::size_t maxLength);

}  // namespace server::backend
