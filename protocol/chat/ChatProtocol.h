#pragma once
// The chat service on WebSocket path "/chat": one JSON object per text frame,
// its kind in "op". The first frame must be "auth"; the user ID comes from the
// server's check of the session token, never from the client.
#include <string_view>

namespace protocol::chat {

inline constexpr std::string_view path = "/chat";

// Status values as the game uses them; any value 0..255 travels.
inline constexpr int statusOffline = 0;
inline constexpr int statusOnline = 2;
inline constexpr int maxStatus = 255;

namespace op {
// client -> server
inline constexpr std::string_view auth = "auth";                    // token
inline constexpr std::string_view ping = "ping";                    // id
inline constexpr std::string_view subscribe = "subscribe";          // channels
inline constexpr std::string_view unsubscribe = "unsubscribe";      // channels
inline constexpr std::string_view publish = "publish";              // channel, message
inline constexpr std::string_view setStatus = "setStatus";          // status
inline constexpr std::string_view addFriends = "addFriends";        // users
inline constexpr std::string_view removeFriends = "removeFriends";  // users
inline constexpr std::string_view privateMessage = "private";       // to, message

// server -> client
inline constexpr std::string_view authenticated = "authenticated";  // userId
inline constexpr std::string_view pong = "pong";
inline constexpr std::string_view subscribed = "subscribed";      // channels
inline constexpr std::string_view unsubscribed = "unsubscribed";  // channels
inline constexpr std::string_view message = "message";            // channel, sender, message
inline constexpr std::string_view status = "status";              // user, status
// "private" back to clients carries sender, message.
inline constexpr std::string_view error = "error";  // request, code, message (+ "to" for private)
}  // namespace op

}  // namespace protocol::chat
