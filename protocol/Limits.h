#pragma once
// Bounds both sides respect. The server enforces them; the client library
// checks them before sending so that a caller learns of a fault at once.
#include <cstddef>

namespace protocol::limits {

inline constexpr std::size_t maxFrameBytes = 16 * 1024;
inline constexpr std::size_t maxNameLength = 64;  // room names, nicknames, method names, user IDs, channels
inline constexpr std::size_t maxVersionLength = 32;
inline constexpr std::size_t maxPropertyKeyLength = 32;
inline constexpr std::size_t maxPropertyTextLength = 256;
inline constexpr std::size_t maxPropertiesPerMap = 32;
inline constexpr std::size_t maxLobbyProperties = 8;
inline constexpr std::size_t maxArgumentTextLength = 1024;
inline constexpr std::size_t maxArguments = 64;  // a deck travels as 52 arguments
inline constexpr int maxPlayersPerRoom = 16;
inline constexpr std::size_t maxChatMessageLength = 2048;
inline constexpr std::size_t maxChannelsPerUser = 32;
inline constexpr std::size_t maxFriendsPerUser = 256;
inline constexpr std::size_t maxTokenLength = 4096;
inline constexpr std::size_t maxAnnouncedNodes = 16;  // node addresses in a "welcome"

}  // namespace protocol::limits
