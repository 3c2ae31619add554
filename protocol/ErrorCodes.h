#pragma once
// Error codes carried by {"op":"error", "request":..., "code":..., "message":...}
// replies of the room and chat services. Codes are stable; messages are for
// people and may change.
#include <string_view>

namespace protocol::error {

// Room service: the outcomes a game reacts to.
inline constexpr std::string_view noMatch = "noMatch";  // no open room fits a random join
inline constexpr std::string_view roomFull = "roomFull";
inline constexpr std::string_view roomClosed = "roomClosed";
inline constexpr std::string_view roomMissing = "roomMissing";
inline constexpr std::string_view nameTaken = "nameTaken";
inline constexpr std::string_view tooManyRooms = "tooManyRooms";  // the server's room limit is reached

// Room service: requests that do not fit the client's state.
inline constexpr std::string_view notInRoom = "notInRoom";
inline constexpr std::string_view alreadyInRoom = "alreadyInRoom";
inline constexpr std::string_view notMaster = "notMaster";
inline constexpr std::string_view noSuchPlayer = "noSuchPlayer";
inline constexpr std::string_view bufferFull = "bufferFull";  // the room holds too many buffered calls

// Chat service.
inline constexpr std::string_view authUnavailable = "authUnavailable";  // the server checks no sessions
inline constexpr std::string_view authFailed = "authFailed";
inline constexpr std::string_view notSubscribed = "notSubscribed";
inline constexpr std::string_view userOffline = "userOffline";  // private message dropped
inline constexpr std::string_view tooManyChannels = "tooManyChannels";
inline constexpr std::string_view tooManyFriends = "tooManyFriends";

// Both services: a well-formed frame whose request is invalid.
inline constexpr std::string_view badRequest = "badRequest";

}  // namespace protocol::error
