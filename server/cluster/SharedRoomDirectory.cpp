/*
 * Keeps the shared room list by running the scripts in Redis and turning their replies into room
 * types. claim, update and drop write this node's rooms, and the scripts refuse to change a room
 * that another live node owns. openRooms and find read entries of the same eight-part shape, which
 * entryFrom decodes. Replies come back through callbacks, so the done functions run later, or with
 * a failed reply when there is no connection.
 */
#include "server/cluster/SharedRoomDirectory.h"

#include <charconv>

#include "server/cluster/ClusterKeys.h"
#include "server/cluster/Scripts.h"

namespace server::cluster {

namespace {

// How many of the oldest open rooms a random join looks at.
constexpr int kCandidates = 64;

// The scripts compare with '1' and entryFrom reads the stored value back the same way, so this
// spelling must not change.
std::string flag(bool value) { return value ? "1" : "0"; }

// Text that does not start with a number, or one too large for int, gives 0; "12x" gives 12.
int number(const std::string& text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Malformed text gives an empty map, and a value that valueFromJson cannot take is left out
// without losing the others.
protocol::PropertyMap propsFrom(const std::string& text) {
  protocol::PropertyMap props;
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) return props;
  for (const auto& [key, value] : json.items()) {
    if (auto parsed = protocol::valueFromJson(value)) props[key] = std::move(*parsed);
  }
  return props;
}

std::vector<std::string> namesFrom(const std::string& text) {
  std::vector<std::string> names;
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_array()) return names;
  for (const auto& name : json) {
    if (name.is_string()) names.push_back(name.get<std::string>());
  }
  return names;
}

}  // namespace

SharedRoomDirectory::SharedRoomDirectory(ClusterNode& node) : mNode(node) {
  mNode.addReconnectHook([this] {
    if (onReannounce) onReannounce();
  });
}

// A room with sequence 0 gets the next number from the shared counter. One claimed again with,
// say, 7 keeps 7, and the script raises a lower counter to 7, so that a Redis restarted empty does
// not hand out 7 again.
void SharedRoomDirectory::claim(const room::RoomListing& room, std::function<void(room::ClaimResult)> done) {
  const std::string& id = mNode.options().id;
  mNode.eval(scripts::claim,
             {keys::room(room.version, room.name), keys::openRooms(room.version), keys::nodeRooms(id), keys::sequence},
             {id, room.version, room.name, std::to_string(room.maxPlayers), std::to_string(room.players),
              flag(room.open), flag(room.visible), protocol::propertiesToJson(room.props).dump(),
              nlohmann::json(room.lobbyProps).dump(), flag(room.joinableAtRandom), std::to_string(room.sequence)},
             [done = std::move(done)](const RedisReply& reply) {
               room::ClaimResult result;
               if (reply.kind == RedisReply::Kind::Integer) {
                 // The script returns 0 when another live node holds the name, and otherwise the
                 // sequence, which starts at 1. A failed command leaves the result as constructed,
                 // and done still runs.
                 result.outcome =
                     reply.integer > 0 ? room::ClaimResult::Outcome::Claimed : room::ClaimResult::Outcome::Taken;
                 result.sequence = static_cast<std::uint64_t>(std::max<std::int64_t>(reply.integer, 0));
               }
               done(result);
             });
}

// Sends only what the script rewrites: maxPlayers and lobbyProps stay as they were claimed. The
// script's answer is not looked at, so an update refused because another node owns the room goes
// unnoticed here.
void SharedRoomDirectory::update(const room::RoomListing& room) {
  if (!mNode.commands().connected()) return;  // announced again on reconnecting
  mNode.eval(scripts::update, {keys::room(room.version, room.name), keys::openRooms(room.version)},
             {mNode.options().id, room.name, std::to_string(room.players), flag(room.open), flag(room.visible),
              protocol::propertiesToJson(room.props).dump(), flag(room.joinableAtRandom)});
}

void SharedRoomDirectory::drop(const std::string& version, const std::string& name) {
  if (!mNode.commands().connected()) return;
  const std::string& id = mNode.options().id;
  mNode.eval(scripts::drop, {keys::room(version, name), keys::openRooms(version), keys::nodeRooms(id)}, {id, name});
}

// The order of elements is fixed by the openRooms and find scripts: name, node, heartbeat,
// maxPlayers, players, open, props, lobbyProps. A change there must be matched here, as any size
// but 8 is refused.
std::optional<room::DirectoryEntry> SharedRoomDirectory::entryFrom(const RedisReply& reply) const {
  if (reply.kind != RedisReply::Kind::Array || reply.elements.size() != 8) return std::nullopt;
  const auto& e = reply.elements;
  room::DirectoryEntry entry;
  entry.name = e[0].text;
  entry.local = e[1].text == mNode.options().id;
  const auto node = nlohmann::json::parse(e[2].text, nullptr, false);
  // Without a URL in the heartbeat players could not be sent to that node, so the entry is
  // dropped.
  if (!node.is_object() || !node.contains("url") || !node["url"].is_string()) return std::nullopt;
  entry.nodeUrl = node["url"].get<std::string>();
  entry.maxPlayers = number(e[3].text);
  entry.players = number(e[4].text);
  entry.open = e[5].text == "1";
  entry.props = propsFrom(e[6].text);
  entry.lobbyProps = namesFrom(e[7].text);
  return entry;
}

// The limit counts names before the script filters them, so rooms that are gone or on dead nodes
// use up places and fewer than 64 entries may come back. The callback uses this object, which must
// outlive the lookup.
void SharedRoomDirectory::openRooms(const std::string& version, std::function<void(room::DirectoryLookup)> done) {
  mNode.eval(scripts::openRooms, {keys::openRooms(version)}, {keys::roomPrefix(version), std::to_string(kCandidates)},
             [this, done = std::move(done)](const RedisReply& reply) {
               room::DirectoryLookup lookup;
               lookup.available = reply.kind == RedisReply::Kind::Array;
               for (const auto& element : reply.elements) {
                 if (auto entry = entryFrom(element)) lookup.entries.push_back(std::move(*entry));
               }
               done(std::move(lookup));
             });
}

void SharedRoomDirectory::find(const std::string& version, const std::string& name,
                               std::function<void(room::DirectoryLookup)> done) {
  mNode.eval(scripts::find, {keys::room(version, name)}, {}, [this, done = std::move(done)](const RedisReply& reply) {
    room::DirectoryLookup lookup;
    // A missing room comes back as nil, which is ok but yields no entry: available with an empty
    // list means "no such room", while not available means that Redis gave no answer.
    lookup.available = reply.ok();
    if (auto entry = entryFrom(reply)) lookup.entries.push_back(std::move(*entry));
    done(std::move(lookup));
  });
}

}  // namespace server::cluster
