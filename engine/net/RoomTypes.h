#pragma once
// What the room client reports: rooms, players, remote calls, causes.
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/room/RoomProtocol.h"
#include "protocol/room/Values.h"

namespace engine::net {

using protocol::PlayerRef;
using protocol::PropertyChange;
using protocol::PropertyMap;
using protocol::Value;
using protocol::room::Target;

struct RoomPlayer {
  std::int32_t actor = 0;
  std::string nickname;
  PropertyMap props;
};

struct RoomInfo {
  std::string name;
  int maxPlayers = 0;
  bool open = true;
  bool visible = true;
  bool cleanupCacheOnLeave = true;
  PropertyMap props;
  std::vector<std::string> lobbyProps;
};

struct RoomOptions {
  int maxPlayers = 2;
  bool visible = true;
  bool open = true;
  PropertyMap props;
  std::vector<std::string> lobbyProps;  // the properties random matchmaking compares
  bool cleanupCacheOnLeave = true;      // a leaver's buffered calls go with it
};

struct RpcTarget {
  Target target = Target::Others;
  std::int32_t actor = 0;  // for Target::Player
  static RpcTarget all() { return {Target::All}; }
  static RpcTarget others() { return {Target::Others}; }
  static RpcTarget masterClient() { return {Target::MasterClient}; }
  static RpcTarget othersBuffered() { return {Target::OthersBuffered}; }
  static RpcTarget player(std::int32_t actor) { return {Target::Player, actor}; }
};

struct RemoteCall {
  std::int32_t sender = 0;  // stamped by the server (or the local actor for calls run locally)
  std::string method;
  std::vector<Value> args;
};

enum class DisconnectCause {
  ClientRequest,      // disconnect() was called
  ConnectFailed,      // the server could not be reached
  ServerClosed,       // the server ended the connection (reason given)
  ConnectionLost,     // the network failed
  BackgroundTimeout,  // in the background longer than the background timeout
};

}  // namespace engine::net
