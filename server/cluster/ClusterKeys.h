#pragma once
// The names of what the nodes keep in Redis. Every name starts with "gr:";
// a version or a user ID inside a name is preceded by its length where
// another part follows, so that no two pairs of parts make the same name.
#include <string>

namespace server::cluster::keys {

inline std::string withLength(const std::string& part) {
  std::string text = std::to_string(part.size());
  text += ':';
  text += part;
  return text;
}

inline const std::string nodes = "gr:nodes";   // set of node IDs that announced themselves
inline const std::string sequence = "gr:seq";  // creation order of rooms across nodes

// A node's heartbeat: its description as JSON, expiring unless renewed.
inline std::string node(const std::string& id) { return "gr:node:" + id; }
inline std::string nodeRooms(const std::string& id) { return "gr:rooms:" + id; }  // set of room keys
inline std::string nodeUsers(const std::string& id) { return "gr:users:" + id; }  // set of signed-in users

// A room (hash): node, version, name, seq, maxPlayers, players, open,
// visible, props, lobbyProps.
inline std::string roomPrefix(const std::string& version) { return "gr:room:" + withLength(version) + ":"; }
inline std::string room(const std::string& version, const std::string& name) { return roomPrefix(version) + name; }
// The rooms of a version a random join may take, scored by creation order.
inline std::string openRooms(const std::string& version) { return "gr:open:" + withLength(version); }

// Chat: "node SP status" of a signed-in user; pub/sub channels.
inline std::string presence(const std::string& user) { return "gr:presence:" + user; }
inline std::string chatChannel(const std::string& channel) { return "gr:chat:" + channel; }
inline std::string userChannel(const std::string& user) { return "gr:user:" + user; }
inline std::string statusChannel(const std::string& user) { return "gr:status:" + user; }

}  // namespace server::cluster::keys
