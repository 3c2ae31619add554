/*
 * Serves the clients and rooms of one I/O thread: an admitted frame is dispatched by its "op" to a
 * handler, which checks the client and the arguments, changes the state and sends the answers.
 * When the room wanted is on another thread, the client is moved there and its request dispatched
 * again. While the shared directory is asked, the client waits in Stage::Joining until the reply
 * returns to this shard. Clients point straight into mRooms, so a room is destroyed only after its
 * last member has left.
 */
#include "server/room/RoomShard.h"

#include "protocol/ErrorCodes.h"
#include "protocol/Limits.h"
#include "protocol/room/RoomProtocol.h"
#include "server/common/Log.h"
#include "server/net/FrameAdmission.h"
#include "server/room/RoomService.h"

namespace server::room {

namespace op = protocol::room::op;
namespace error = protocol::error;
namespace limits = protocol::limits;
using protocol::room::Target;

namespace {

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// A join follows its room from thread to thread only so often: rooms that
// keep filling or going as it arrives are a race it may lose.
constexpr int kMaxMoves = 4;

}  // namespace

void RoomShard::onOpen(const std::shared_ptr<net::Peer>& peer) {
  const RoomLimits& limits = mService.mLimits;
  // An id already in the table keeps its client and its token bucket.
  mClients.try_emplace(peer->id(), peer,
                       base::TokenBucket(limits.messagesPerSecond, limits.messageBurst, mService.mClock.now()));
}

void RoomShard::onClose(net::Peer& peer) {
  const auto it = mClients.find(peer.id());
  // relocate takes a client out of this table, so a peer can be unknown here.
  if (it == mClients.end()) return;
  // Leaving comes before erasing: broadcast looks up each member with mClients.at, which throws
  // for a member whose client is gone.
  leaveRoom(it->second);
  mClients.erase(it);
}

void RoomShard::onText(net::Peer& peer, std::string_view text) {
  const auto it = mClients.find(peer.id());
  if (it == mClients.end()) return;
  Client& client = it->second;
  const std::optional<Json> admitted = net::admitFrame(peer, client.bucket, mService.mClock.now(), text);
  if (!admitted) return;
  const Json& request = *admitted;
  // get_ref throws unless "op" is a string, so this relies on admitFrame letting only such
  // requests through.
  const std::string& name = request["op"].get_ref<const std::string&>();
  if (client.stage == Stage::AwaitingHello && name != op::hello) {
    peer.close(net::CloseCode::PolicyViolation, "expected \"hello\" first");
    return;
  }
  // The request may relocate the client and so erase it from mClients. `client` must not be used
  // after this call.
  dispatch(client, name, request, 0);
}

void RoomShard::adopt(RelayClient client, const Json& request, int moves) {
  // Read before the client is moved from.
  const std::uint64_t id = client.peer->id();
  auto [it, inserted] = mClients.try_emplace(id, std::move(client));
  if (!inserted) return;
  // The request starts over on this shard, so that the room is looked up and checked again by the
  // thread that owns it. Only the count of moves carries over.
  dispatch(it->second, request["op"].get_ref<const std::string&>(), request, moves);
}

// Moves the client with its connection to another shard and repeats the request there. After true
// the client no longer exists here, and the caller must return without touching it. After false
// nothing has changed and the caller goes on with what it finds on this thread.
bool RoomShard::relocate(Client& client, std::size_t thread, const Json& request, int moves) {
  // A fresh request has 0 moves and each adoption adds one, so the moves made with counts 0 to 3
  // go through and the fifth, with count 4, is refused.
  if (moves >= kMaxMoves || thread >= mService.mShards.size()) return false;
  // A copy of the pointer, as `client` is emptied and then erased while the peer is still needed.
  std::shared_ptr<net::Peer> peer = client.peer;
  // Taken out before the erase, which destroys the object `client` refers to. The token bucket
  // travels along, so a move does not refill the message allowance.
  Client moving = std::move(client);
  mClients.erase(peer->id());
  // The request is captured by copy because the original belongs to the caller and is gone by the
  // time a posted job runs.
  peer->moveTo(thread, [service = &mService, thread, moving = std::move(moving), request, moves]() mutable {
    service->mShards[thread]->adopt(std::move(moving), request, moves + 1);
  });
  return true;
}

// Finds the handler by comparing names. Only the joins get the raw request and the count of moves,
// since they are the ones that may repeat the request on another shard.
void RoomShard::dispatch(Client& client, const std::string& name, const Json& request, int moves) {
  RequestReader reader(request);
  if (name == op::hello) return onHello(client, reader);
  if (name == op::ping) {
    Json pong{{"op", op::pong}};
    // The id goes back just as it came, whatever its JSON type, so that the client can pair the
    // pong with its ping.
    if (const auto* id = reader.member("id")) pong["id"] = *id;
    return send(client, pong);
  }
  if (name == op::joinLobby || name == op::leaveLobby) {
    // A client that is joining is refused as well: a change of stage would make pendingClient
    // disown it when the directory's reply arrives.
    if (client.stage == Stage::InRoom || client.stage == Stage::Joining)
      return sendError(client, name, error::alreadyInRoom, "leave the room first");
    const bool join = name == op::joinLobby;
    client.stage = join ? Stage::InLobby : Stage::Connected;
    return send(client, Json{{"op", join ? op::joinedLobby : op::leftLobby}});
  }
  if (name == op::joinRandom) return onJoinRandom(client, reader, request, moves);
  if (name == op::createRoom) return onCreateRoom(client, reader);
  if (name == op::joinRoom) return onJoinRoom(client, reader, request, moves);
  if (name == op::leaveRoom) {
    if (!client.room) return sendError(client, name, error::notInRoom, "not in a room");
    // Those who stay are told of the departure before the client gets its own answer.
    leaveRoom(client);
    send(client, Json{{"op", op::leftRoom}});
    client.stage = Stage::InLobby;  // back in the lobby, as after connecting
    return send(client, Json{{"op", op::joinedLobby}});
  }
  if (name == op::setNickname) return onSetNickname(client, reader);
  if (name == op::setPlayerProps) return onSetPlayerProps(client, reader);
  if (name == op::setRoomProps) return onSetRoomProps(client, reader);
  if (name == op::setRoomFlags) return onSetRoomFlags(client, reader);
  if (name == op::setMaster) return onSetMaster(client, reader);
  if (name == op::rpc) return onRpc(client, reader);
  sendError(client, name, error::badRequest, "unknown request " + inQuotes(name));
}

void RoomShard::onHello(Client& client, RequestReader& reader) {
  if (client.stage != Stage::AwaitingHello) return sendError(client, op::hello, error::badRequest, "already greeted");
  const std::string version = reader.text("version", limits::maxVersionLength);
  const std::string nickname = reader.text("nickname", limits::maxNameLength, "", true);
  // The fields are read first and judged once. A bad greeting closes the connection, where later
  // requests only get an error.
  if (!reader.ok()) {
    client.peer->close(net::CloseCode::PolicyViolation, "bad hello: " + reader.fault());
    return;
  }
  // The version is part of each room key and lookup from here on, so clients of different versions
  // do not meet, even in rooms of the same name.
  client.version = version;
  client.nickname = nickname;
  client.stage = Stage::InLobby;  // the lobby is joined on connecting
  Json welcome{{"op", op::welcome},
               {"maxFrameBytes", limits::maxFrameBytes},
               {"messagesPerSecond", mService.mLimits.messagesPerSecond}};
  if (mService.mDirectory) {
    std::vector<std::string> nodes = mService.mDirectory->nodeUrls();
    if (nodes.size() > limits::maxAnnouncedNodes) nodes.resize(limits::maxAnnouncedNodes);
    if (!nodes.empty()) welcome["nodes"] = std::move(nodes);
  }
  send(client, welcome);
  send(client, Json{{"op", op::joinedLobby}});
}

void RoomShard::onJoinRandom(Client& client, RequestReader& reader, const Json& request, int moves) {
  // Joining counts as being in a room, so a client cannot start a second join or creation while
  // the directory is still working on the first.
  if (client.room || client.stage == Stage::Joining) {
    return sendError(client, op::joinRandom, error::alreadyInRoom, "already in a room or joining one");
  }
  const int wantedMaxPlayers = static_cast<int>(reader.integer("maxPlayers", 0, limits::maxPlayersPerRoom, 0));
  protocol::PropertyMap expected;
  if (const auto* json = reader.member("expected")) {
    const auto change = protocol::propertyChangeFromJson(*json, false);
    if (!change) reader.fail("\"expected\" must be an object of typed values");
    // After a failed parse value_or yields an empty change, so the loop does nothing and the fault
    // is answered by the check below. Dereferencing `value` needs each entry to hold one.
    for (const auto& [key, value] : change.value_or(protocol::PropertyChange{})) expected[key] = *value;
  }
  // A client sent here by another node names the room it was sent to and
  // is never sent on again.
  const std::string sentTo = reader.text("room", limits::maxNameLength, "", true);
  const bool redirected = reader.flag("redirected", false) || !sentTo.empty();
  if (!reader.ok()) return sendError(client, op::joinRandom, error::badRequest, reader.fault());

  // A named room is tried alone. Otherwise the directory is asked, unless there is none or the
  // client was already redirected, in which case only the rooms of this node count.
  if (!sentTo.empty()) return joinSentTo(client, sentTo, expected, wantedMaxPlayers, request, moves);
  if (mService.mDirectory && !redirected) return joinRandomShared(client, expected, wantedMaxPlayers, request, moves);
  joinRandomLocally(client, expected, wantedMaxPlayers, request, moves);
}

// Tries the one room the client was sent to, on that room's thread. It is checked again here
// because it may have filled, closed or changed its properties since it was chosen. No other room
// is tried in its place.
void RoomShard::joinSentTo(Client& client, const std::string& name, const protocol::PropertyMap& expected,
                           int wantedMaxPlayers, const Json& request, int moves) {
  const auto thread = mService.mLocal.threadOf(client.version, name);
  // If the move is refused, findRoom below finds nothing on this thread and the answer is noMatch.
  if (thread && *thread != mThread && relocate(client, *thread, request, moves)) return;
  Room* room = findRoom(client.version, name);
  if (room && room->joinableAtRandom() && room->matches(expected, wantedMaxPlayers)) return enterRoom(client, *room);
  sendError(client, op::joinRandom, error::noMatch, "no open room matches");
}

// The oldest matching room of the node, on whichever thread: the client
// moves there and asks again, as the room may have filled meanwhile.
void RoomShard::joinRandomLocally(Client& client, const protocol::PropertyMap& expected, int wantedMaxPlayers,
                                  const Json& request, int moves) {
  if (const auto pick = mService.mLocal.oldestOpen(client.version, expected, wantedMaxPlayers)) {
    if (pick->thread != mThread) {
      if (relocate(client, pick->thread, request, moves)) return;
    } else if (Room* room = findRoom(client.version, pick->name)) {
      // Needs no second check: only this thread changes the room, and it publishes each change of
      // players, flags or properties, so the pick is up to date.
      return enterRoom(client, *room);
    }
  }
  // Also reached when the client has used up its moves, even if a room elsewhere is still open.
  sendError(client, op::joinRandom, error::noMatch, "no open room matches");
}

// Reads the settings, reserves the name on this node and, if there is a directory, claims it
// across the nodes before the room is made. Until then the room is only a draft outside mRooms,
// and threadOf does not report it.
void RoomShard::onCreateRoom(Client& client, RequestReader& reader) {
  if (client.room || client.stage == Stage::Joining) {
    return sendError(client, op::createRoom, error::alreadyInRoom, "already in a room or joining one");
  }
  std::string name = reader.text("name", limits::maxNameLength, "", true);
  const int maxPlayers = static_cast<int>(reader.integer("maxPlayers", 1, limits::maxPlayersPerRoom));
  const bool visible = reader.flag("visible", true);
  const bool open = reader.flag("open", true);
  const bool cleanupCache = reader.flag("cleanupCache", true);
  protocol::PropertyMap props;
  if (const auto* json = reader.member("props")) {
    const auto change = protocol::propertyChangeFromJson(*json, false);
    if (!change) reader.fail("\"props\" must be an object of typed values");
    for (const auto& [key, value] : change.value_or(protocol::PropertyChange{})) props[key] = *value;
  }
  std::vector<std::string> lobbyProps;
  if (reader.member("lobbyProps")) {
    lobbyProps = reader.texts("lobbyProps", limits::maxLobbyProperties, limits::maxPropertyKeyLength);
  }
  if (!reader.ok()) return sendError(client, op::createRoom, error::badRequest, reader.fault());

  // Drawn before the reservation, so a refused creation leaves a gap. Only the order of the
  // numbers matters.
  const std::uint64_t sequence = mService.mLocal.nextSequence();
  if (name.empty()) {
    // Sequence 7 gives "room-7", or "room-a-7" on a node with the id "a". A client may already
    // have chosen that name, so a generated one goes through the reservation too.
    name = "room-";
    if (!mService.mNodeId.empty()) name.append(mService.mNodeId).append("-");
    name += std::to_string(sequence);
  }
  // The room is made on its first player's thread; the name is the node's.
  const auto reservation = mService.mLocal.reserve(client.version, name, mThread, mService.mLimits.maxRooms);
  if (reservation == LocalRooms::Reservation::Taken) {
    return sendError(client, op::createRoom, error::nameTaken, "a room named " + inQuotes(name) + " exists");
  }
  if (reservation == LocalRooms::Reservation::Full) {
    return sendError(client, op::createRoom, error::tooManyRooms, "the server holds its maximum of rooms");
  }
  auto room = std::make_unique<Room>();
  room->version = client.version;
  room->name = name;
  room->sequence = sequence;
  room->maxPlayers = maxPlayers;
  room->open = open;
  room->visible = visible;
  room->cleanupCacheOnLeave = cleanupCache;
  room->props = std::move(props);
  room->lobbyProps = std::move(lobbyProps);
  if (!mService.mDirectory) return createRoom(client, std::move(room));

  // The name must be free on every node: the directory claims it first.
  RoomListing wanted = listing(*room);
  // The creator is not a member yet, so listing() counted 0 players. The claim announces the room
  // as it will be once the creator is in: with maxPlayers 1 it is then full and not joinable, with
  // 2 one seat is left.
  wanted.players = 1;
  wanted.joinableAtRandom = open && visible && maxPlayers > 1;
  client.stage = Stage::Joining;
  // std::function needs a copyable callable, which a lambda holding a unique_ptr is not. The
  // shared_ptr lets the copies share one draft.
  auto draft = std::make_shared<std::unique_ptr<Room>>(std::move(room));
  // The id is captured and not the client, which may have disconnected before the answer arrives.
  askDirectory([wanted, peerId = client.peer->id(), draft](SharedDirectory& directory, const Reply& reply) {
    directory.claim(wanted, [reply, peerId, draft](ClaimResult result) {
      reply([peerId, draft, result](RoomShard& shard) { shard.onClaimed(peerId, draft, result); });
    });
  });
}

// Finishes a creation once the directory has answered. The client may be gone by now, and whatever
// was taken in its name, here or in the directory, must then be given back.
void RoomShard::onClaimed(std::uint64_t peerId, std::shared_ptr<std::unique_ptr<Room>> draft, ClaimResult result) {
  std::unique_ptr<Room>& room = *draft;
  Client* client = pendingClient(peerId);
  // With the client still there, Claimed and Unavailable both keep the reservation, as the room is
  // about to be made.
  if (!client || result.outcome == ClaimResult::Outcome::Taken) mService.mLocal.release(room->version, room->name);
  if (!client) {
    // Only a successful claim left the name in the directory, where it would stay taken with no
    // room behind it.
    if (result.outcome == ClaimResult::Outcome::Claimed) {
      mService.toDirectory(mThread, [version = room->version, name = room->name](SharedDirectory& directory) {
        directory.drop(version, name);
      });
    }
    return;
  }
  // Set before either answer: a client told that the name is taken can try again, and createRoom
  // moves it on to InRoom.
  client->stage = Stage::InLobby;
  if (result.outcome == ClaimResult::Outcome::Taken) {
    return sendError(*client, op::createRoom, error::nameTaken, "a room named " + inQuotes(room->name) + " exists");
  }
  if (result.outcome == ClaimResult::Outcome::Unavailable) {
    log::warning("room", "the shared directory is unreachable; room " + inQuotes(room->name) +
                             " is served on this node alone until it is announced again");
  }
  room->sharedSequence = result.sequence;
  createRoom(*client, std::move(room));
}

void RoomShard::createRoom(Client& client, std::unique_ptr<Room> room) {
  // The reference outlives the move below, since moving the unique_ptr leaves the room at its
  // address.
  Room& created = *room;
  // The reservation keeps this key free, so the emplace takes the room in.
  mRooms.emplace(std::make_pair(created.version, created.name), std::move(room));
  enterRoom(client, created);
}

// Runs `call` on the directory's thread and hands it a Reply that brings a job back to this
// shard's thread. The Reply must be used on the directory's thread, where answerOn expects to be
// called. Without a directory the call is dropped and no reply comes, so callers ask only when
// there is one.
void RoomShard::askDirectory(std::function<void(SharedDirectory&, const Reply&)> call) {
  RoomService* service = &mService;
  const std::size_t thread = mThread;
  mService.toDirectory(thread, [service, thread, call = std::move(call)](SharedDirectory& directory) {
    call(directory, [service, thread](std::function<void(RoomShard&)> job) {
      service->answerOn(thread, [service, thread, job = std::move(job)] { job(*service->mShards[thread]); });
    });
  });
}

void RoomShard::joinRandomShared(Client& client, const protocol::PropertyMap& expected, int wantedMaxPlayers,
                                 const Json& request, int moves) {
  // Set before asking: on the directory's own thread both hops run directly, so the reply may
  // arrive before askDirectory returns, and pendingClient accepts only clients that are joining.
  client.stage = Stage::Joining;
  askDirectory([version = client.version, peerId = client.peer->id(), expected, wantedMaxPlayers, request, moves](
                   SharedDirectory& directory, const Reply& reply) {
    directory.openRooms(version, [reply, peerId, expected, wantedMaxPlayers, request, moves](DirectoryLookup lookup) {
      reply([peerId, lookup = std::move(lookup), expected, wantedMaxPlayers, request, moves](RoomShard& shard) {
        shard.onOpenRooms(peerId, lookup, expected, wantedMaxPlayers, request, moves);
      });
    });
  });
}

// Picks a room from the directory's list, taking the first that fits in the order given. Rooms of
// this node are judged by LocalRooms, which is kept current, and those of other nodes by what
// their listing says.
void RoomShard::onOpenRooms(std::uint64_t peerId, const DirectoryLookup& lookup, const protocol::PropertyMap& expected,
                            int wantedMaxPlayers, const Json& request, int moves) {
  Client* waiting = pendingClient(peerId);
  if (!waiting) return;
  // Must come before any relocation, since the repeated request would be refused on the new shard
  // for a client still marked as joining.
  waiting->stage = Stage::InLobby;
  // With the directory out of reach, the rooms of this node can still be joined.
  if (!lookup.available) return joinRandomLocally(*waiting, expected, wantedMaxPlayers, request, moves);
  for (const auto& entry : lookup.entries) {
    if (entry.local) {
      const auto thread = mService.mLocal.openToRandom(waiting->version, entry.name, expected, wantedMaxPlayers);
      if (!thread) continue;
      if (*thread != mThread) {
        // Asked again there for this room alone, as a client sent by another node asks.
        Json sentTo = request;
        sentTo["room"] = entry.name;
        if (relocate(*waiting, *thread, sentTo, moves)) return;
        // A refused move does not end the search. A later entry may be on this thread or on
        // another node.
        continue;
      }
      if (Room* room = findRoom(waiting->version, entry.name)) return enterRoom(*waiting, *room);
    } else if (entry.players < entry.maxPlayers &&
               lobbyMatches(entry.props, entry.lobbyProps, entry.maxPlayers, expected, wantedMaxPlayers)) {
      return redirect(*waiting, op::joinRandom, entry);
    }
  }
  sendError(*waiting, op::joinRandom, error::noMatch, "no open room matches");
}

// Asks the directory for a room that this node does not have. Everything the reply needs is
// captured by value, as the references end with this call.
void RoomShard::joinByNameShared(Client& client, const std::string& name, const Json& request, int moves) {
  client.stage = Stage::Joining;
  askDirectory([version = client.version, peerId = client.peer->id(), name, request, moves](SharedDirectory& directory,
                                                                                            const Reply& reply) {
    directory.find(version, name, [reply, peerId, name, request, moves](DirectoryLookup lookup) {
      reply([peerId, name, lookup = std::move(lookup), request, moves](RoomShard& shard) {
        shard.onFound(peerId, name, lookup, request, moves);
      });
    });
  });
}

// Decides a join by name once the directory has answered. The node's own rooms are looked at again
// first, because one of that name may have been made while the client waited.
void RoomShard::onFound(std::uint64_t peerId, const std::string& name, const DirectoryLookup& lookup,
                        const Json& request, int moves) {
  Client* waiting = pendingClient(peerId);
  if (!waiting) return;
  waiting->stage = Stage::InLobby;
  const auto thread = mService.mLocal.threadOf(waiting->version, name);  // made on this node meanwhile
  if (thread && *thread != mThread && relocate(*waiting, *thread, request, moves)) return;
  if (Room* room = findRoom(waiting->version, name)) {
    if (!room->open)
      return sendError(*waiting, op::joinRoom, error::roomClosed, "room " + inQuotes(name) + " is closed");
    if (room->full()) return sendError(*waiting, op::joinRoom, error::roomFull, "room " + inQuotes(name) + " is full");
    return enterRoom(*waiting, *room);
  }
  // An entry marked local without a room here is out of date, and a redirect would only lead back
  // to this node, so the room counts as missing.
  if (!lookup.available || lookup.entries.empty() || lookup.entries.front().local) {
    return sendError(*waiting, op::joinRoom, error::roomMissing, "no room named " + inQuotes(name));
  }
  const DirectoryEntry& entry = lookup.entries.front();
  if (!entry.open) return sendError(*waiting, op::joinRoom, error::roomClosed, "room " + inQuotes(name) + " is closed");
  if (entry.players >= entry.maxPlayers) {
    return sendError(*waiting, op::joinRoom, error::roomFull, "room " + inQuotes(name) + " is full");
  }
  redirect(*waiting, op::joinRoom, entry);
}

// Only tells the client where to go. It stays connected and keeps its stage until it leaves by
// itself.
void RoomShard::redirect(Client& client, std::string_view request, const DirectoryEntry& entry) {
  send(client, Json{{"op", op::redirect}, {"request", request}, {"url", entry.nodeUrl}, {"room", entry.name}});
}

// Gives the client a directory reply is meant for, or null when it has disconnected or no longer
// waits, in which case the reply has nobody to answer. Joining is a reliable mark because lobby
// changes, joins and creations are refused during it, which also keeps the client on this shard.
RoomShard::Client* RoomShard::pendingClient(std::uint64_t peerId) {
  const auto it = mClients.find(peerId);
  if (it == mClients.end() || it->second.stage != Stage::Joining) return nullptr;
  return &it->second;
}

RoomListing RoomShard::listing(const Room& room) const {
  RoomListing entry;
  entry.version = room.version;
  entry.name = room.name;
  // The order across nodes, not room.sequence, which counts on this node alone. It is 0 until a
  // claim has been answered.
  entry.sequence = room.sharedSequence;
  entry.maxPlayers = room.maxPlayers;
  entry.players = static_cast<int>(room.members.size());
  entry.open = room.open;
  entry.visible = room.visible;
  entry.joinableAtRandom = room.joinableAtRandom();
  entry.props = room.props;
  entry.lobbyProps = room.lobbyProps;
  return entry;
}

// Must follow each change of players, flags or properties, or random joins would choose by old
// data. LocalRooms is updated before this returns, the directory possibly later.
void RoomShard::publish(const Room& room) {
  mService.mLocal.publish(room);
  if (!mService.mDirectory) return;
  // The listing is built here, on the room's thread. The job gets that copy, since it may run on
  // another thread after the room has changed or gone.
  mService.toDirectory(mThread, [listing = listing(room)](SharedDirectory& directory) { directory.update(listing); });
}

// Claims each room of this shard again, under its present state. The replies find their room by
// key and not by pointer, because it may be deleted before they arrive.
void RoomShard::reannounce() {
  for (const auto& [key, room] : mRooms) {
    // A copy by name: clang does not capture a structured binding.
    askDirectory([listing = listing(*room), key = key](SharedDirectory& directory, const Reply& reply) {
      directory.claim(listing, [reply, key](ClaimResult result) {
        reply([key, result](RoomShard& shard) { shard.onReannounced(key, result); });
      });
    });
  }
}

void RoomShard::onReannounced(const std::pair<std::string, std::string>& key, ClaimResult result) {
  const auto it = mRooms.find(key);
  if (it == mRooms.end()) return;
  // A successful claim brings the sequence to use from now on. A name lost to another node does
  // not end the room: its players go on and only a warning is logged. If the directory is
  // unavailable, nothing changes.
  if (result.outcome == ClaimResult::Outcome::Claimed) {
    it->second->sharedSequence = result.sequence;
  } else if (result.outcome == ClaimResult::Outcome::Taken) {
    log::warning("room", "room " + inQuotes(key.second) + " is served on this node alone: another node took its name");
  }
}

// Looks for the room on this node first, on whichever thread, and then in the directory. Only
// `open` and the free seats are checked, not `visible`, so a hidden room can still be joined by
// those who know its name.
void RoomShard::onJoinRoom(Client& client, RequestReader& reader, const Json& request, int moves) {
  if (client.room || client.stage == Stage::Joining) {
    return sendError(client, op::joinRoom, error::alreadyInRoom, "already in a room or joining one");
  }
  const std::string name = reader.text("name", limits::maxNameLength);
  const bool redirected = reader.flag("redirected", false);
  if (!reader.ok()) return sendError(client, op::joinRoom, error::badRequest, reader.fault());
  // A room of another thread: the client moves there and asks again.
  const auto thread = mService.mLocal.threadOf(client.version, name);
  if (thread && *thread != mThread && relocate(client, *thread, request, moves)) return;
  Room* room = findRoom(client.version, name);
  // A redirected client is not looked up again, so nodes with differing views cannot send it back
  // and forth.
  if (!room && mService.mDirectory && !redirected) return joinByNameShared(client, name, request, moves);
  if (!room) return sendError(client, op::joinRoom, error::roomMissing, "no room named " + inQuotes(name));
  if (!room->open) return sendError(client, op::joinRoom, error::roomClosed, "room " + inQuotes(name) + " is closed");
  if (room->full()) return sendError(client, op::joinRoom, error::roomFull, "room " + inQuotes(name) + " is full");
  enterRoom(client, *room);
}

void RoomShard::onSetNickname(Client& client, RequestReader& reader) {
  const std::string nickname = reader.text("nickname", limits::maxNameLength, std::nullopt, true);
  if (!reader.ok()) return sendError(client, op::setNickname, error::badRequest, reader.fault());
  client.nickname = nickname;
  // Outside a room the name is just stored. playerJson passes it on when the client enters one.
  if (!client.room) return;
  broadcast(*client.room, Json{{"op", op::playerNickname}, {"actor", client.actor}, {"nickname", nickname}}.dump());
}

void RoomShard::onSetPlayerProps(Client& client, RequestReader& reader) {
  const auto* json = reader.member("props");
  const auto change = json ? protocol::propertyChangeFromJson(*json, true) : std::nullopt;
  if (!change)
    return sendError(client, op::setPlayerProps, error::badRequest, "\"props\" must be an object of typed values");
  // The change is applied to a copy, so that a refused one leaves the current properties whole.
  // The limit is checked against the result, not against the size of the change.
  protocol::PropertyMap next = client.props;
  protocol::applyPropertyChange(next, *change);
  if (next.size() > limits::maxPropertiesPerMap) {
    return sendError(client, op::setPlayerProps, error::badRequest, "too many properties");
  }
  client.props = std::move(next);
  if (!client.room) return;
  // Sends the change alone. Those who join later get the full map from playerJson.
  broadcast(*client.room,
            Json{{"op", op::playerProps}, {"actor", client.actor}, {"props", protocol::propertyChangeToJson(*change)}}
                .dump());
}

void RoomShard::onSetRoomProps(Client& client, RequestReader& reader) {
  // Any player in the room may change its properties. Only the flags and the master role are
  // reserved to the master.
  if (!client.room) return sendError(client, op::setRoomProps, error::notInRoom, "not in a room");
  const auto* json = reader.member("props");
  const auto change = json ? protocol::propertyChangeFromJson(*json, true) : std::nullopt;
  if (!change)
    return sendError(client, op::setRoomProps, error::badRequest, "\"props\" must be an object of typed values");
  Room& room = *client.room;
  protocol::PropertyMap next = room.props;
  protocol::applyPropertyChange(next, *change);
  if (next.size() > limits::maxPropertiesPerMap) {
    return sendError(client, op::setRoomProps, error::badRequest, "too many properties");
  }
  room.props = std::move(next);
  // The properties decide which random joins match, so the lobby data must follow them.
  publish(room);
  broadcast(room, Json{{"op", op::roomProps}, {"props", protocol::propertyChangeToJson(*change)}}.dump());
}

void RoomShard::onSetRoomFlags(Client& client, RequestReader& reader) {
  if (!client.room) return sendError(client, op::setRoomFlags, error::notInRoom, "not in a room");
  Room& room = *client.room;
  if (room.master != client.actor)
    return sendError(client, op::setRoomFlags, error::notMaster, "only the master client may change the room");
  // The present values are the defaults, so {"open": false} closes the room and leaves its
  // visibility alone. Both are read before either is set, so a bad request changes neither.
  const bool open = reader.flag("open", room.open);
  const bool visible = reader.flag("visible", room.visible);
  if (!reader.ok()) return sendError(client, op::setRoomFlags, error::badRequest, reader.fault());
  room.open = open;
  room.visible = visible;
  updateJoinable(room);
  broadcast(room, Json{{"op", op::roomFlags}, {"open", open}, {"visible", visible}}.dump());
}

void RoomShard::onSetMaster(Client& client, RequestReader& reader) {
  if (!client.room) return sendError(client, op::setMaster, error::notInRoom, "not in a room");
  Room& room = *client.room;
  if (room.master != client.actor)
    return sendError(client, op::setMaster, error::notMaster, "only the master client may hand over the role");
  // Starts at 1, because 0 stands for a room without a master.
  const auto actor = static_cast<std::int32_t>(reader.integer("actor", 1, INT32_MAX));
  if (!reader.ok()) return sendError(client, op::setMaster, error::badRequest, reader.fault());
  if (!room.member(actor))
    return sendError(client, op::setMaster, error::noSuchPlayer, "no player " + std::to_string(actor) + " in the room");
  // Naming the present master is no error, but nothing changed and nothing is announced.
  if (actor == room.master) return;
  room.master = actor;
  broadcast(room, Json{{"op", op::masterChanged}, {"actor", actor}}.dump());
}

// Checks the whole call before anything is sent, builds the frame once and delivers it by target.
// A refused call therefore reaches nobody and is not buffered.
void RoomShard::onRpc(Client& client, RequestReader& reader) {
  if (!client.room) return sendError(client, op::rpc, error::notInRoom, "not in a room");
  Room& room = *client.room;
  const std::string method = reader.text("method", limits::maxNameLength);
  const auto target = protocol::room::targetFromName(reader.text("target", 32));
  // Added only while the reader is still ok, so that an earlier fault, such as a bad method, is
  // the one in play.
  if (reader.ok() && !target) reader.fail("unknown \"target\"");
  std::int32_t actor = 0;
  // Read for this target only, so the others may leave "actor" out.
  if (target == Target::Player) actor = static_cast<std::int32_t>(reader.integer("actor", 1, INT32_MAX));
  const Json* args = reader.member("args");
  if (args) {
    if (!args->is_array() || args->size() > limits::maxArguments) {
      reader.fail("\"args\" must be a list of at most " + std::to_string(limits::maxArguments) + " values");
    } else {
      for (const auto& arg : *args) {
        if (!protocol::valueFromJson(arg)) {
          reader.fail("\"args\" holds a value that is not a typed value");
          break;
        }
      }
    }
  }
  // Past this point `target` holds a value, since an unknown one failed the reader above. The
  // switch relies on that when it dereferences it.
  if (!reader.ok()) return sendError(client, op::rpc, error::badRequest, reader.fault());
  if (target == Target::Player && !room.member(actor)) {
    return sendError(client, op::rpc, error::noSuchPlayer, "no player " + std::to_string(actor) + " in the room");
  }
  // Refused before the broadcast, so that present players do not see a call that later ones would
  // miss. With a limit of 512, the call that finds 511 stored is kept and the next one is refused.
  if (target == Target::OthersBuffered && room.buffered.size() >= mService.mLimits.maxBufferedCallsPerRoom) {
    return sendError(client, op::rpc, error::bufferFull, "the room keeps no more buffered calls");
  }

  // The sender is always the connection's own actor, whatever the client wrote.
  std::string frame = rpcFrame(client.actor, method, args);
  switch (*target) {
    // All is delivered just like Others: the sender is left out of both.
    case Target::All:
    case Target::Others: broadcast(room, frame, client.peer->id()); break;
    case Target::OthersBuffered:
      broadcast(room, frame, client.peer->id());
      // Stored after the broadcast, because the frame is moved away here.
      room.buffered.push_back({client.actor, std::move(frame)});
      break;
    // Falls through with the master as the addressee, so a master calling itself is skipped below
    // just like a player naming its own actor.
    case Target::MasterClient: actor = room.master; [[fallthrough]];
    case Target::Player:
      if (actor == client.actor) break;  // the library ran it locally
      if (const Member* member = room.member(actor)) mClients.at(member->clientId).peer->send(std::move(frame));
      break;
  }
}

// Seats the client and tells everyone. Callers must have checked that the room can be joined, as
// no seat is counted here. The newcomer gets "joined" first, then the buffered calls, so that it
// knows the room and its players before calls from them arrive.
void RoomShard::enterRoom(Client& client, Room& room) {
  client.room = &room;
  client.stage = Stage::InRoom;
  client.actor = room.add(client.peer->id());
  // For a new room this is the first publish, which marks its entry in LocalRooms as made and lets
  // other threads find it. When the last seat is taken, it ends random joins.
  updateJoinable(room);

  Json players = Json::array();
  // The newcomer is already a member and appears in its own list, which is why its actor number is
  // set before.
  for (const auto& member : room.members) players.push_back(playerJson(mClients.at(member.clientId)));
  send(client, Json{{"op", op::joined},
                    {"room", roomJson(room)},
                    {"actor", client.actor},
                    {"master", room.master},
                    {"players", std::move(players)}});
  for (const auto& call : room.buffered) client.peer->send(call.frame);
  // Left out for the newcomer, who has just had the full list.
  broadcast(room, Json{{"op", op::playerEntered}, {"player", playerJson(client)}}.dump(), client.peer->id());
}

// Takes the client out of its room, or does nothing without one, so onClose can call it for each
// client. The client is reset and removed first, so the notices go only to those who remain.
void RoomShard::leaveRoom(Client& client) {
  if (!client.room) return;
  Room& room = *client.room;
  // Kept because the client's own number is cleared before the notices need it.
  const std::int32_t actor = client.actor;
  client.room = nullptr;
  client.actor = 0;
  client.stage = Stage::InLobby;
  const bool masterChanged = room.remove(actor);
  // The room is destroyed in this call, so `room` must not be touched afterwards.
  if (room.members.empty()) return deleteRoom(room);
  // With the flag off, the calls stay and are replayed to later players although their sender is
  // gone.
  if (room.cleanupCacheOnLeave) room.dropBufferedCallsOf(actor);
  // The freed seat may open the room to random joins again.
  updateJoinable(room);
  // The new master travels with the departure so that clients know it while
  // they handle the departure; "masterChanged" follows as for any change.
  broadcast(room, Json{{"op", op::playerLeft}, {"actor", actor}, {"master", room.master}}.dump());
  // When master 1 leaves actors 2 and 3, they receive "playerLeft" with actor 1 and master 2, then
  // "masterChanged" with actor 2.
  if (masterChanged) broadcast(room, Json{{"op", op::masterChanged}, {"actor", room.master}}.dump());
}

Room* RoomShard::findRoom(const std::string& version, const std::string& name) {
  const auto it = mRooms.find(std::make_pair(version, name));
  return it == mRooms.end() ? nullptr : it->second.get();
}

// Gives the name back on this node and in the directory, then destroys the room. The erase comes
// last because `room` refers to the object it destroys, and the steps before it read the version
// and name from there.
void RoomShard::deleteRoom(Room& room) {
  mService.mLocal.release(room.version, room.name);
  if (mService.mDirectory) {
    // Copies of both strings, since the job may run after the room is gone.
    mService.toDirectory(mThread, [version = room.version, name = room.name](SharedDirectory& directory) {
      directory.drop(version, name);
    });
  }
  mRooms.erase(std::make_pair(room.version, room.name));  // destroys the room
}

void RoomShard::updateJoinable(Room& room) { publish(room); }

// Written out directly: the relay's hottest path builds no JSON tree for
// the frame it passes on, only the checked members are serialised.
std::string RoomShard::rpcFrame(std::int32_t sender, const std::string& method, const Json* args) {
  std::string frame;
  // An estimate that saves reallocations. A longer frame still fits, as the string grows.
  frame.reserve(64 + method.size() + 16 * (args ? args->size() : 0));
  frame += R"({"op":")";
  frame += op::rpc;
  frame += R"(","sender":)";
  frame += std::to_string(sender);
  frame += R"(,"method":)";
  // dump() adds the quotes and escapes the name, so a quote in it cannot break the frame. Sender 3
  // calling Jump without arguments ends in "sender":3,"method":"Jump","args":[]}.
  frame += Json(method).dump();
  frame += R"(,"args":)";
  frame += args ? args->dump() : "[]";
  frame += '}';
  return frame;
}

void RoomShard::send(Client& client, const Json& message) { client.peer->send(message.dump()); }

// Sends one ready-made frame to the members, leaving out a client by its connection id, not its
// actor number. mClients.at relies on the members all being clients of this shard, which holds
// because clients move to the room's thread before they enter and leave the room before they are
// erased.
void RoomShard::broadcast(const Room& room, const std::string& frame, std::uint64_t exceptClient) {
  for (const auto& member : room.members) {
    if (member.clientId != exceptClient) mClients.at(member.clientId).peer->send(frame);
  }
}

// Reports a refusal and leaves the connection open. `request` names the operation refused, so that
// the client can tell which of its requests failed.
void RoomShard::sendError(Client& client, std::string_view request, std::string_view code, const std::string& message) {
  send(client, Json{{"op", op::error}, {"request", request}, {"code", code}, {"message", message}});
}

RoomShard::Json RoomShard::playerJson(const Client& client) const {
  return Json{
      {"actor", client.actor}, {"nickname", client.nickname}, {"props", protocol::propertiesToJson(client.props)}};
}

// The keys are those onCreateRoom reads, so a client sees the settings under the names it gave
// them.
RoomShard::Json RoomShard::roomJson(const Room& room) const {
  return Json{{"name", room.name},
              {"maxPlayers", room.maxPlayers},
              {"open", room.open},
              {"visible", room.visible},
              {"cleanupCache", room.cleanupCacheOnLeave},
              {"props", protocol::propertiesToJson(room.props)},
              {"lobbyProps", room.lobbyProps}};
}

}  // namespace server::room
