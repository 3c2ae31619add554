#pragma once
// The realtime room service on WebSocket path "/relay": one JSON object per
// text frame, its kind in "op". The full catalogue with every member is in
// protocol/PROTOCOL.md; these are the names both sides use.
#include <optional>
#include <string_view>

namespace protocol::room {

inline constexpr std::string_view path = "/relay";

namespace op {
// client -> server
inline constexpr std::string_view hello = "hello";  // version, nickname
inline constexpr std::string_view ping = "ping";    // id
inline constexpr std::string_view joinLobby = "joinLobby";
inline constexpr std::string_view leaveLobby = "leaveLobby";
inline constexpr std::string_view joinRandom = "joinRandom";  // expected, maxPlayers, room?, redirected?
inline constexpr std::string_view createRoom =
    "createRoom";  // name, maxPlayers, visible, open, props, lobbyProps, cleanupCache
inline constexpr std::string_view joinRoom = "joinRoom";  // name, redirected?
inline constexpr std::string_view leaveRoom = "leaveRoom";
inline constexpr std::string_view setNickname = "setNickname";        // nickname
inline constexpr std::string_view setPlayerProps = "setPlayerProps";  // props
inline constexpr std::string_view setRoomProps = "setRoomProps";      // props
inline constexpr std::string_view setRoomFlags = "setRoomFlags";      // open?, visible?  (master only)
inline constexpr std::string_view setMaster = "setMaster";            // actor            (master only)
inline constexpr std::string_view rpc = "rpc";                        // method, target, actor?, args

// server -> client
inline constexpr std::string_view welcome = "welcome";
inline constexpr std::string_view pong = "pong";  // id
inline constexpr std::string_view joinedLobby = "joinedLobby";
inline constexpr std::string_view leftLobby = "leftLobby";
inline constexpr std::string_view joined = "joined";  // room, actor, master, players
inline constexpr std::string_view leftRoom = "leftRoom";
inline constexpr std::string_view playerEntered = "playerEntered";    // player
inline constexpr std::string_view playerLeft = "playerLeft";          // actor, master (after the departure)
inline constexpr std::string_view masterChanged = "masterChanged";    // actor
inline constexpr std::string_view playerNickname = "playerNickname";  // actor, nickname
inline constexpr std::string_view playerProps = "playerProps";        // actor, props (the change)
inline constexpr std::string_view roomProps = "roomProps";            // props (the change)
inline constexpr std::string_view roomFlags = "roomFlags";            // open, visible
// A join answered by another node: the client connects there and asks again.
inline constexpr std::string_view redirect = "redirect";  // request, url, room
// "rpc" back to clients carries sender, method, args.
inline constexpr std::string_view error = "error";  // request, code, message
}  // namespace op

// Remote-call targets. The server never sends a call back to its sender:
// for All, and for MasterClient or Player when the sender is that player,
// the client library runs the call locally at once.
enum class Target { All, Others, MasterClient, Player, OthersBuffered };

inline constexpr std::string_view targetName(Target target) {
  switch (target) {
    case Target::All: return "all";
    case Target::Others: return "others";
    case Target::MasterClient: return "master";
    case Target::Player: return "player";
    case Target::OthersBuffered: return "othersBuffered";
  }
  return "others";
}

inline std::optional<Target> targetFromName(std::string_view name) {
  for (Target t : {Target::All, Target::Others, Target::MasterClient, Target::Player, Target::OthersBuffered}) {
    if (targetName(t) == name) return t;
  }
  return std::nullopt;
}

}  // namespace protocol::room
