#pragma once
// The Lua scripts the nodes run in Redis, each one step that no other node's
// step can interleave with. Reply shapes are described beside each.
#include <string_view>

namespace server::cluster::scripts {

// KEYS: room, openRooms, nodeRooms, sequence. ARGV: node, version, name,
// maxPlayers, players, open, visible, props, lobbyProps, joinable (1/0),
// sequence (0: a new room). A name held by a live node stays its own (0);
// otherwise the room is written for this node and its sequence returned.
inline constexpr std::string_view claim = R"lua(
local owner = redis.call('HGET', KEYS[1], 'node')
if owner and owner ~= ARGV[1] then
  if redis.call('EXISTS', 'gr:node:' .. owner) == 1 then return 0 end
  redis.call('SREM', 'gr:rooms:' .. owner, KEYS[1])
end
local seq = tonumber(ARGV[11])
if seq == 0 then
  seq = redis.call('INCR', KEYS[4])
elseif tonumber(redis.call('GET', KEYS[4]) or '0') < seq then
  redis.call('SET', KEYS[4], seq)
end
redis.call('HSET', KEYS[1], 'node', ARGV[1], 'version', ARGV[2], 'name', ARGV[3], 'seq', seq,
  'maxPlayers', ARGV[4], 'players', ARGV[5], 'open', ARGV[6], 'visible', ARGV[7], 'props', ARGV[8],
  'lobbyProps', ARGV[9])
if ARGV[10] == '1' then redis.call('ZADD', KEYS[2], seq, ARGV[3]) else redis.call('ZREM', KEYS[2], ARGV[3]) end
redis.call('SADD', KEYS[3], KEYS[1])
return seq
)lua";

// KEYS: room, openRooms. ARGV: node, name, players, open, visible, props,
// joinable. Only the owning node changes a room (1), else nothing (0).
inline constexpr std::string_view update = R"lua(
if redis.call('HGET', KEYS[1], 'node') ~= ARGV[1] then return 0 end
redis.call('HSET', KEYS[1], 'players', ARGV[3], 'open', ARGV[4], 'visible', ARGV[5], 'props', ARGV[6])
if ARGV[7] == '1' then
  redis.call('ZADD', KEYS[2], redis.call('HGET', KEYS[1], 'seq'), ARGV[2])
else
  redis.call('ZREM', KEYS[2], ARGV[2])
end
return 1
)lua";

// KEYS: room, openRooms, nodeRooms. ARGV: node, name.
inline constexpr std::string_view drop = R"lua(
if redis.call('HGET', KEYS[1], 'node') ~= ARGV[1] then return 0 end
redis.call('DEL', KEYS[1])
redis.call('ZREM', KEYS[2], ARGV[2])
redis.call('SREM', KEYS[3], KEYS[1])
return 1
)lua";

// An entry: {name, node, node's heartbeat JSON, maxPlayers, players, open,
// props, lobbyProps}; only rooms of live nodes.
// KEYS: openRooms. ARGV: room key prefix, how many. A list of entries, oldest
// first (names whose room is gone are removed on the way).
inline constexpr std::string_view openRooms = R"lua(
local names = redis.call('ZRANGE', KEYS[1], 0, tonumber(ARGV[2]) - 1)
local out = {}
for _, name in ipairs(names) do
  local h = redis.call('HMGET', ARGV[1] .. name, 'node', 'maxPlayers', 'players', 'open', 'props', 'lobbyProps')
  if not h[1] then
    redis.call('ZREM', KEYS[1], name)
  else
    local info = redis.call('GET', 'gr:node:' .. h[1])
    if info then table.insert(out, {name, h[1], info, h[2], h[3], h[4], h[5], h[6]}) end
  end
end
return out
)lua";

// KEYS: room. An entry, or nil when there is no such room on a live node.
inline constexpr std::string_view find = R"lua(
local h = redis.call('HMGET', KEYS[1], 'node', 'maxPlayers', 'players', 'open', 'props', 'lobbyProps', 'name')
if not h[1] then return false end
local info = redis.call('GET', 'gr:node:' .. h[1])
if not info then return false end
return {h[7], h[1], info, h[2], h[3], h[4], h[5], h[6]}
)lua";

// KEYS: node, nodeRooms, nodeUsers, nodes. ARGV: node. A node whose
// heartbeat has expired loses its rooms and its users go offline (their
// watchers hear status 0); -1 while it is alive, else the rooms removed.
inline constexpr std::string_view sweep = R"lua(
if redis.call('EXISTS', KEYS[1]) == 1 then return -1 end
local gone = 0
for _, key in ipairs(redis.call('SMEMBERS', KEYS[2])) do
  local h = redis.call('HMGET', key, 'node', 'version', 'name')
  if h[1] == ARGV[1] then
    redis.call('DEL', key)
    redis.call('ZREM', 'gr:open:' .. string.len(h[2]) .. ':' .. h[2], h[3])
    gone = gone + 1
  end
end
for _, user in ipairs(redis.call('SMEMBERS', KEYS[3])) do
  local p = redis.call('GET', 'gr:presence:' .. user)
  if p and string.sub(p, 1, string.len(ARGV[1]) + 1) == ARGV[1] .. ' ' then
    redis.call('DEL', 'gr:presence:' .. user)
    redis.call('PUBLISH', 'gr:status:' .. user, '{"node":"' .. ARGV[1] .. '","status":0}')
  end
end
redis.call('DEL', KEYS[2], KEYS[3])
redis.call('SREM', KEYS[4], ARGV[1])
return gone
)lua";

// KEYS: presence, nodeUsers. ARGV: node, status. Records where the user is.
inline constexpr std::string_view setPresence = R"lua(
redis.call('SET', KEYS[1], ARGV[1] .. ' ' .. ARGV[2])
redis.call('SADD', KEYS[2], string.sub(KEYS[1], string.len('gr:presence:') + 1))
return 1
)lua";

// KEYS: presence, nodeUsers. ARGV: node. Forgets the user unless it has
// signed in on another node since.
inline constexpr std::string_view clearPresence = R"lua(
redis.call('SREM', KEYS[2], string.sub(KEYS[1], string.len('gr:presence:') + 1))
local p = redis.call('GET', KEYS[1])
if p and string.sub(p, 1, string.len(ARGV[1]) + 1) == ARGV[1] .. ' ' then redis.call('DEL', KEYS[1]) return 1 end
return 0
)lua";

// KEYS: presence. The user's status (0 when not signed in on a live node).
inline constexpr std::string_view presenceOf = R"lua(
local p = redis.call('GET', KEYS[1])
if not p then return 0 end
local space = string.find(p, ' ', 1, true)
if not space then return 0 end
if redis.call('EXISTS', 'gr:node:' .. string.sub(p, 1, space - 1)) == 0 then return 0 end
return tonumber(string.sub(p, space + 1)) or 0
)lua";

}  // namespace server::cluster::scripts
