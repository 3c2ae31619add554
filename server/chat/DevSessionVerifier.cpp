/*
 * Derives the user ID from the token's text alone, without any lookup or stored session.
 */
#include "server/chat/DevSessionVerifier.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "protocol/Limits.h"

namespace server::chat {

std::optional<std::string> DevSessionVerifier::userIdForToken(const std::string& token) {
  constexpr std::string_view prefix = "dev:";
  if (!token.starts_with(prefix)) return std::nullopt;
  // "dev:ann" gives "ann", while "dev:" alone leaves nothing and is refused below.
  const std::string userId = token.substr(prefix.size());
  if (userId.empty() || userId.size() > protocol::limits::maxNameLength) return std::nullopt;
  // Taken as unsigned char because isalnum is undefined for negative values.
  const bool plain = std::all_of(userId.begin(), userId.end(),
                                 [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.'; });
  if (!plain) return std::nullopt;
  return userId;
}

}  // namespace server::chat
