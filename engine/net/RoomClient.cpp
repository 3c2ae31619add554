/*
 * Turns calls from the game into JSON frames and the server's frames back into state changes and
 * events, with mStage deciding which calls are accepted. Requests are serialised into mOutgoing
 * and reach the session in flush(), while greetings and repeated joins are sent on the session
 * directly. Replies come in through onText(), which updates the room, the players and the stage
 * before it fires the matching handler. A join keeps its op and its frame until it is answered, so
 * that onRedirect() and fallBackHome() can ask it again over another session. onClosed() is where
 * a finished session is let go and the client returns to Disconnected.
 */
#include "engine/net/RoomClient.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "protocol/ErrorCodes.h"
#include "protocol/Limits.h"

namespace engine::net {

namespace op = protocol::room::op;
using Json = nlohmann::json;

namespace {

// Keeps the entries that valueFromJson() accepts and leaves out the rest; anything but an object
// gives an empty map.
PropertyMap propertiesFrom(const Json& json) {
  PropertyMap props;
  if (!json.is_object()) return props;
  for (const auto& [key, value] : json.items()) {
    if (auto parsed = protocol::valueFromJson(value)) props[key] = std::move(*parsed);
  }
  return props;
}

// Null and unusable values must stay apart here: a null becomes an entry holding nullopt, while a
// value that valueFromJson() rejects gets no entry at all.
PropertyChange changeFrom(const Json& json) {
  PropertyChange change;
  if (!json.is_object()) return change;
  for (const auto& [key, value] : json.items()) {
    if (value.is_null()) {
      change[key] = std::nullopt;
    } else if (auto parsed = protocol::valueFromJson(value)) {
      change[key] = std::move(*parsed);
    }
  }
  return change;
}

// Missing fields fall back to actor 0, an empty nickname and no properties.
RoomPlayer playerFrom(const Json& json) {
  return {json.value("actor", 0), json.value("nickname", ""), propertiesFrom(json.value("props", Json::object()))};
}

// Handlers are optional, and calling an empty std::function would throw, so an unset one is
// skipped.
template <typename... Args, typename F>
void fire(const F& handler, Args&&... args) {
  if (handler) handler(std::forward<Args>(args)...);
}

}  // namespace

RoomClient::RoomClient(IoThread& io, MainThreadQueue& mainThread) : mIo(io), mMainThread(mainThread) {}

// The session's handlers capture this, so it is detached before anything else; the requests still
// queued are then handed over ahead of the close.
RoomClient::~RoomClient() {
  if (!mSession) return;
  mSession->detach();
  flush();
  mSession->close("client closed");
}

// True means only that an attempt has begun; its outcome arrives as onConnected or onDisconnected.
// The checks come before any member is changed, so a refused call leaves the client as it was. The
// nickname may be empty, the version may not.
bool RoomClient::connect(const std::string& url, const std::string& appVersion, const std::string& nickname) {
  if (mStage != Stage::Disconnected) return false;
  const auto parsed = parseWebSocketUrl(url, protocol::room::path);
  if (!parsed || appVersion.empty() || appVersion.size() > protocol::limits::maxVersionLength ||
      nickname.size() > protocol::limits::maxNameLength) {
    return false;
  }
  if (const auto refusal = connectionRefusal(*parsed, mIo.security()); !refusal.empty()) {
    engine::log::warning("room service: " + refusal);
    return false;
  }
  mVersion = appVersion;
  mNickname = nickname;
  mOutgoing.clear();
  mRoundTripMs = 0;
  mStage = Stage::Connecting;
  mJoinRequest.clear();
  // Clears what an earlier join may have left; a stale mFollowing would make onText() swallow the
  // welcome of this connection.
  mFollowing = mRedirected = mFellBack = false;
  mAnnouncedNodes.clear();
  openSession(*parsed);
  return true;
}

// Shared by a first connection, a followed redirect and the way back home. Replacing mSession
// drops the client's hold on the previous session, so callers that still have one detach and close
// it first.
void RoomClient::openSession(const WebSocketUrl& url) {
  mUrl = url;
  mNodeUrl = serviceAddress(url);
  // Pings of the previous connection will not be answered on this one. mLastPingId keeps counting,
  // so an old id is not used again.
  mPingsInFlight.clear();
  mSession = WebSocketSession::create(
      mIo, mMainThread,
      {[this] {
         // While a redirect is followed the stage stays Joining, which keeps canJoin() false and
         // lets onRedirect() and onError() still recognise the join.
         if (!mFollowing) mStage = Stage::Greeting;
       },
       [this](const std::string& text, WebSocketSession::Clock::time_point received) { onText(text, received); },
       [this](CloseKind kind, const std::string& reason) { onClosed(kind, reason); }});
  // This ping carries no id, so it takes no part in the round-trip measurement.
  mSession->setKeepAlive(mKeepAliveInterval, Json{{"op", op::ping}}.dump());
  mSession->open(url);
  // Sent directly and not through mOutgoing, because flush() holds frames back while the stage is
  // Connecting, and the hello has to go ahead of any other request.
  mSession->send(Json{{"op", op::hello}, {"version", mVersion}, {"nickname", mNickname}}.dump());
  // A session opened while in the background, such as one for a redirect, needs its own timer,
  // since setBackground() set one only on the session of that time.
  if (mInBackground) mSession->closeAfter(mBackgroundTimeout, "background timeout");
}

// The stage and the room stay as they are until the session reports its end to onClosed(). While
// still connecting, flush() sends nothing and only the close takes effect.
void RoomClient::disconnect() {
  if (!mSession) return;
  flush();
  mSession->close("client disconnected");
}

// Serialised at once, so later changes to the caller's data do not alter a waiting request.
void RoomClient::queue(const Json& request) { mOutgoing.push_back(request.dump()); }

// Moving to Joining here, before the frame is sent, makes canJoin() refuse a second join until
// this one is answered. The frame is also kept in mJoinFrame for a repeat on another node, and the
// new join gets a fresh allowance of one redirect and one way back.
void RoomClient::queueJoin(const Json& request) {
  mStage = Stage::Joining;
  mJoinRequest = request.value("op", "");
  mJoinFrame = request.dump();
  mRedirected = mFellBack = false;
  mOutgoing.push_back(mJoinFrame);
}

void RoomClient::flush() {
  if (!mSession || !isConnected()) return;
  const auto now = WebSocketSession::Clock::now();
  // With eight pings unanswered no more are sent, which bounds the map when pongs stop coming.
  if (now - mLastPing >= mPingInterval && mPingsInFlight.size() < 8) {
    mLastPing = now;
    // Ids start at 1, as the counter is raised before use; onPong() relies on 0 never being in the
    // map.
    mPingsInFlight[++mLastPingId] = now;
    mOutgoing.push_back(Json{{"op", op::ping}, {"id", mLastPingId}}.dump());
  }
  for (auto& frame : mOutgoing) mSession->send(std::move(frame));
  mOutgoing.clear();
}

// The stage changes when the server's joinedLobby arrives, not here.
bool RoomClient::joinLobby() {
  if (mStage != Stage::Connected) return false;
  queue({{"op", op::joinLobby}});
  return true;
}

bool RoomClient::leaveLobby() {
  if (mStage != Stage::InLobby) return false;
  queue({{"op", op::leaveLobby}});
  return true;
}

// Allowed from the lobby or straight after the welcome. A failure arrives as onJoinRandomFailed,
// also when the join was redirected in between.
bool RoomClient::joinRandomRoom(const PropertyMap& expectedProps, int maxPlayers) {
  if (!canJoin()) return false;
  queueJoin(
      {{"op", op::joinRandom}, {"expected", protocol::propertiesToJson(expectedProps)}, {"maxPlayers", maxPlayers}});
  return true;
}

bool RoomClient::createRoom(const std::string& name, const RoomOptions& options) {
  if (!canJoin()) return false;
  queueJoin({{"op", op::createRoom},
             {"name", name},
             {"maxPlayers", options.maxPlayers},
             {"visible", options.visible},
             {"open", options.open},
             {"props", protocol::propertiesToJson(options.props)},
             {"lobbyProps", options.lobbyProps},
             {"cleanupCache", options.cleanupCacheOnLeave}});
  return true;
}

bool RoomClient::joinRoom(const std::string& name) {
  if (!canJoin()) return false;
  queueJoin({{"op", op::joinRoom}, {"name", name}});
  return true;
}

bool RoomClient::leaveRoom() {
  if (mStage != Stage::InRoom) return false;
  queue({{"op", op::leaveRoom}});
  return true;
}

// The name is also stored here, because openSession() puts mNickname into the hello for a
// redirect's node.
bool RoomClient::setNickname(const std::string& nickname) {
  if (!isConnected() || nickname.size() > protocol::limits::maxNameLength) return false;
  mNickname = nickname;
  queue({{"op", op::setNickname}, {"nickname", nickname}});
  return true;
}

bool RoomClient::setPlayerProperties(const PropertyChange& change) {
  if (!isConnected()) return false;
  // The local copy changes at once and is what a new node is given after a redirect. The entry in
  // mPlayers changes only when a playerProps message comes in.
  protocol::applyPropertyChange(mLocalProps, change);
  queue({{"op", op::setPlayerProps}, {"props", protocol::propertyChangeToJson(change)}});
  return true;
}

// mRoom.props is left alone here; it changes when the server's roomProps message arrives.
bool RoomClient::setRoomProperties(const PropertyChange& change) {
  if (!inRoom()) return false;
  queue({{"op", op::setRoomProps}, {"props", protocol::propertyChangeToJson(change)}});
  return true;
}

// Only the flag being changed is sent; onText() keeps the current value of a flag that a roomFlags
// message leaves out.
bool RoomClient::setRoomOpen(bool open) {
  if (!isMasterClient()) return false;
  queue({{"op", op::setRoomFlags}, {"open", open}});
  return true;
}

bool RoomClient::setRoomVisible(bool visible) {
  if (!isMasterClient()) return false;
  queue({{"op", op::setRoomFlags}, {"visible", visible}});
  return true;
}

// The new master must be in the player list, and mMaster itself waits for the server's
// masterChanged.
bool RoomClient::setMasterClient(std::int32_t actor) {
  if (!isMasterClient() || !player(actor)) return false;
  queue({{"op", op::setMaster}, {"actor", actor}});
  return true;
}

bool RoomClient::rpc(const std::string& method, RpcTarget target, std::vector<Value> args) {
  if (!inRoom() || method.empty() || method.size() > protocol::limits::maxNameLength ||
      args.size() > protocol::limits::maxArguments) {
    return false;
  }
  // Both may hold, as for All, or just one. If actor 3 is the master and calls MasterClient,
  // toSelf is true and toOthers false, so the call runs here and nothing is queued; for actor 5 in
  // the same room it is the other way round.
  const bool toSelf = target.target == Target::All ||
                      (target.target == Target::MasterClient && mMaster == mLocalActor) ||
                      (target.target == Target::Player && target.actor == mLocalActor);
  const bool toOthers = target.target == Target::All || target.target == Target::Others ||
                        target.target == Target::OthersBuffered ||
                        (target.target == Target::MasterClient && mMaster != mLocalActor) ||
                        (target.target == Target::Player && target.actor != mLocalActor);
  if (toOthers) {
    Json jsonArgs = Json::array();
    for (const auto& arg : args) jsonArgs.push_back(protocol::valueToJson(arg));
    Json request{{"op", op::rpc},
                 {"method", method},
                 {"target", protocol::room::targetName(target.target)},
                 {"args", std::move(jsonArgs)}};
    if (target.target == Target::Player) request["actor"] = target.actor;
    queue(request);
  }
  // Runs inside rpc(), before it returns. It comes after the request is queued, so that args can
  // be moved and any call the handler makes is queued behind this one.
  if (toSelf) fire(events.onRemoteCall, RemoteCall{mLocalActor, method, std::move(args)});
  return true;
}

// Without a session the flag is still remembered, and openSession() starts the timer for a
// connection made later.
void RoomClient::setBackground(bool inBackground) {
  if (inBackground == mInBackground) return;
  mInBackground = inBackground;
  if (!mSession) return;
  if (inBackground) {
    flush();
    mSession->closeAfter(mBackgroundTimeout, "background timeout");
  } else {
    mSession->cancelCloseTimer();
  }
}

// The pointer leads into mPlayers, so it must not be kept past a change of the list, such as a
// player entering or leaving.
const RoomPlayer* RoomClient::player(std::int32_t actor) const {
  const auto it =
      std::find_if(mPlayers.begin(), mPlayers.end(), [actor](const RoomPlayer& p) { return p.actor == actor; });
  return it == mPlayers.end() ? nullptr : &*it;
}

// Casting const away is well defined, as mPlayers is not const in this non-const method.
RoomPlayer* RoomClient::findPlayer(std::int32_t actor) { return const_cast<RoomPlayer*>(player(actor)); }

void RoomClient::clearRoom() {
  mRoom = {};
  mPlayers.clear();
  mLocalActor = 0;
  mMaster = 0;
}

void RoomClient::onText(const std::string& text, WebSocketSession::Clock::time_point received) {
  // With exceptions turned off, malformed text gives a discarded value, which the next check
  // catches.
  const Json message = Json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) {
    engine::log::warning("room service sent a frame that is not a JSON object");
    return;
  }
  const std::string name = message.value("op", "");
  // While following a redirect the new node's greeting is not news: the
  // caller is still joining, as far as it knows.
  if (mFollowing && (name == op::welcome || name == op::joinedLobby)) return;
  if (name == op::welcome) {
    mStage = Stage::Connected;
    // The list is replaced, not extended, and cut off at the limit however many nodes the server
    // names.
    mAnnouncedNodes.clear();
    for (const auto& node : message.value("nodes", Json::array())) {
      if (mAnnouncedNodes.size() >= protocol::limits::maxAnnouncedNodes) break;
      if (node.is_string()) mAnnouncedNodes.push_back(node.get<std::string>());
    }
    return fire(events.onConnected);
  }
  if (name == op::pong) return onPong(message, received);
  if (name == op::joinedLobby) {
    mStage = Stage::InLobby;
    return fire(events.onJoinedLobby);
  }
  if (name == op::redirect) return onRedirect(message);
  if (name == op::leftLobby) {
    mStage = Stage::Connected;
    return fire(events.onLeftLobby);
  }
  if (name == op::joined) return onJoined(message);
  if (name == op::leftRoom) {
    // Cleared before the event, so a handler already sees no room and no players.
    clearRoom();
    mStage = Stage::Connected;  // "joinedLobby" follows
    return fire(events.onLeftRoom);
  }
  if (name == op::playerEntered) {
    mPlayers.push_back(playerFrom(message.value("player", Json::object())));
    return fire(events.onPlayerEntered, mPlayers.back());
  }
  if (name == op::playerLeft) {
    const auto it = std::find_if(mPlayers.begin(), mPlayers.end(),
                                 [&](const RoomPlayer& p) { return p.actor == message.value("actor", 0); });
    if (it == mPlayers.end()) return;
    // Copied because erase() destroys the entry, while the handler still needs to know who left.
    // By then players() and the master are already up to date.
    const RoomPlayer leaver = *it;
    mPlayers.erase(it);
    mMaster = message.value("master", mMaster);
    return fire(events.onPlayerLeft, leaver);
  }
  if (name == op::masterChanged) {
    mMaster = message.value("actor", 0);
    // The event carries the player, so it fires only if the new master is in the list; mMaster is
    // set either way.
    if (const RoomPlayer* master = player(mMaster)) fire(events.onMasterChanged, *master);
    return;
  }
  if (name == op::playerNickname) {
    if (RoomPlayer* p = findPlayer(message.value("actor", 0))) p->nickname = message.value("nickname", "");
    return;
  }
  if (name == op::playerProps) {
    RoomPlayer* p = findPlayer(message.value("actor", 0));
    if (!p) return;
    const PropertyChange change = changeFrom(message.value("props", Json::object()));
    protocol::applyPropertyChange(p->props, change);
    return fire(events.onPlayerPropertiesChanged, *p, change);
  }
  if (name == op::roomProps) {
    const PropertyChange change = changeFrom(message.value("props", Json::object()));
    protocol::applyPropertyChange(mRoom.props, change);
    return fire(events.onRoomPropertiesChanged, change);
  }
  if (name == op::roomFlags) {
    mRoom.open = message.value("open", mRoom.open);
    mRoom.visible = message.value("visible", mRoom.visible);
    return fire(events.onRoomFlagsChanged);
  }
  if (name == op::rpc) {
    RemoteCall call{message.value("sender", 0), message.value("method", ""), {}};
    for (const auto& arg : message.value("args", Json::array())) {
      if (auto value = protocol::valueFromJson(arg)) call.args.push_back(std::move(*value));
    }
    return fire(events.onRemoteCall, call);
  }
  if (name == op::error) return onError(message);
}

void RoomClient::onJoined(const Json& message) {
  // value() returns a temporary here, and binding it to a const reference keeps it alive to the
  // end of the method.
  const Json& room = message.value("room", Json::object());
  mRoom.name = room.value("name", "");
  mRoom.maxPlayers = room.value("maxPlayers", 0);
  mRoom.open = room.value("open", true);
  mRoom.visible = room.value("visible", true);
  mRoom.cleanupCacheOnLeave = room.value("cleanupCache", true);
  mRoom.props = propertiesFrom(room.value("props", Json::object()));
  mRoom.lobbyProps = room.value("lobbyProps", std::vector<std::string>{});
  // The message brings the whole list, so the old one is dropped, not merged.
  mPlayers.clear();
  for (const auto& p : message.value("players", Json::array())) mPlayers.push_back(playerFrom(p));
  mLocalActor = message.value("actor", 0);
  mMaster = message.value("master", 0);
  mStage = Stage::InRoom;
  // The join is settled: with mFollowing off, losing this connection later is reported as a
  // disconnection and fallBackHome() does not step in.
  mJoinRequest.clear();
  mFollowing = mRedirected = false;
  fire(events.onJoinedRoom);
}

void RoomClient::onRedirect(const Json& message) {
  const std::string request = message.value("request", "");
  // Only the join now in flight may be redirected. A late redirect for an earlier request, or one
  // for createRoom, is ignored without an event.
  if (mStage != Stage::Joining || request != mJoinRequest || request == op::createRoom) return;
  const std::string room = message.value("room", "");
  const auto target = parseWebSocketUrl(message.value("url", ""), protocol::room::path);
  // The caller does not learn of the redirect, so a failure takes the code of a plain miss:
  // noMatch for a random join, roomMissing for a join by name.
  const std::string notFound =
      request == op::joinRandom ? std::string(protocol::error::noMatch) : std::string(protocol::error::roomMissing);
  if (mRedirected || room.empty() || !target) {
    engine::log::warning("room service: a redirect that cannot be followed");
    return failJoin(request, notFound, "the room could not be reached");
  }
  if (mUrl.secure && !target->secure) {
    engine::log::warning("room service: refused a redirect from a secure address to a plain one");
    return failJoin(request, notFound, "the room could not be reached securely");
  }
  if (const auto refusal = connectionRefusal(*target, mIo.security()); !refusal.empty()) {
    engine::log::warning("room service: redirect refused: " + refusal);
    return failJoin(request, notFound, "the room could not be reached");
  }
  Json again = Json::parse(mJoinFrame, nullptr, false);
  if (!again.is_object()) return failJoin(request, notFound, "the room could not be reached");
  again["redirected"] = true;
  // A random join names no room, so the one picked by the old node is added; a join by name
  // already carries it.
  if (request == op::joinRandom) again["room"] = room;

  // The old node's connection goes quietly; the new one gets the same
  // greeting and player properties before the join is asked again.
  mSession->detach();
  mSession->close("joining a room on another node");
  mRedirected = true;
  mFollowing = true;
  // Must come before openSession(), which overwrites mUrl with the new node's address.
  mHomeUrl = mUrl;
  // Frames still waiting were meant for the old node. Player properties among them are not lost,
  // since mLocalProps is sent in full below.
  mOutgoing.clear();
  openSession(*target);
  if (!mLocalProps.empty()) {
    mSession->send(Json{{"op", op::setPlayerProps}, {"props", protocol::propertiesToJson(mLocalProps)}}.dump());
  }
  mSession->send(again.dump());
}

// Returns true when a new session has taken over the join, in which case onClosed() must not
// report a disconnection. mFollowing and mRedirected stay set: the home node's welcome is
// swallowed too, and another redirect fails the join. mJoinFrame is the request as first sent, so
// a random join asks again without the room that was added for the other node.
bool RoomClient::fallBackHome() {
  if (!mFollowing || mFellBack || mJoinRequest.empty()) return false;
  Json again = Json::parse(mJoinFrame, nullptr, false);
  if (!again.is_object()) return false;
  // Marked as redirected: the node answers from its own rooms and sends the
  // client nowhere else (the dead node's rooms may still be listed).
  again["redirected"] = true;
  engine::log::warning("room service: the node of the redirect did not answer; joining on " + serviceAddress(mHomeUrl) +
                       " again");
  // If the home node cannot be reached either, this makes the next onClosed() end in Disconnected
  // instead of trying for ever.
  mFellBack = true;
  mOutgoing.clear();
  openSession(mHomeUrl);
  if (!mLocalProps.empty()) {
    mSession->send(Json{{"op", op::setPlayerProps}, {"props", protocol::propertiesToJson(mLocalProps)}}.dump());
  }
  mSession->send(again.dump());
  return true;
}

// The stage is set before the event, so the handler can start another join straight away.
void RoomClient::failJoin(const std::string& request, const std::string& code, const std::string& message) {
  mStage = Stage::InLobby;
  mJoinRequest.clear();
  mFollowing = false;
  if (request == op::joinRandom) return fire(events.onJoinRandomFailed, code, message);
  if (request == op::joinRoom) return fire(events.onJoinRoomFailed, code, message);
  fire(events.onCreateRoomFailed, code, message);
}

void RoomClient::onError(const Json& message) {
  const std::string request = message.value("request", "");
  const std::string code = message.value("code", "");
  const std::string text = message.value("message", "");
  const bool joinFailure = request == op::joinRandom || request == op::joinRoom || request == op::createRoom;
  // An error for a join that is no longer in flight leaves the stage alone, but its event still
  // fires below.
  if (joinFailure && mStage == Stage::Joining) {
    mStage = Stage::InLobby;
    mJoinRequest.clear();
    // A redirected random join that finds its room taken meanwhile failed
    // to find a room, as on one node.
    const bool redirectedRandom = mRedirected && request == op::joinRandom;
    mFollowing = mRedirected = false;
    if (redirectedRandom) return fire(events.onJoinRandomFailed, std::string(protocol::error::noMatch), text);
  }
  if (request == op::joinRandom) return fire(events.onJoinRandomFailed, code, text);
  if (request == op::joinRoom) return fire(events.onJoinRoomFailed, code, text);
  if (request == op::createRoom) return fire(events.onCreateRoomFailed, code, text);
  fire(events.onError, request, code, text);
}

// Pongs are matched by id, so a late one is still measured against its own ping. One without an id
// looks up 0, which is never in flight, and is ignored. The sample ends at the time passed in with
// the frame, so waiting for the main thread's turn does not count.
void RoomClient::onPong(const Json& message, WebSocketSession::Clock::time_point received) {
  const auto it = mPingsInFlight.find(message.value("id", std::int64_t{0}));
  if (it == mPingsInFlight.end()) return;
  const int sample =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(received - it->second).count());
  mPingsInFlight.erase(it);
  // The first sample is taken whole, but as at least 1, because 0 stands for not yet measured.
  // Later ones count for a quarter: from 100, a sample of 60 gives (300 + 60) / 4 = 90.
  mRoundTripMs = mRoundTripMs == 0 ? std::max(sample, 1) : (mRoundTripMs * 3 + sample) / 4;
}

void RoomClient::onClosed(CloseKind kind, const std::string& reason) {
  // Released first, as fallBackHome() may put a new session in its place.
  mSession.reset();
  // Only a failed or lost connection leads back home; a close by the client, the server or the
  // timer ends the join along with the connection.
  if ((kind == CloseKind::ConnectFailed || kind == CloseKind::Lost) && fallBackHome()) return;
  mJoinRequest.clear();
  mFollowing = mRedirected = false;
  mOutgoing.clear();
  clearRoom();
  mStage = Stage::Disconnected;
  DisconnectCause cause = DisconnectCause::ConnectionLost;
  switch (kind) {
    case CloseKind::ByClient: cause = DisconnectCause::ClientRequest; break;
    case CloseKind::ConnectFailed: cause = DisconnectCause::ConnectFailed; break;
    case CloseKind::ByServer: cause = DisconnectCause::ServerClosed; break;
    case CloseKind::Lost: cause = DisconnectCause::ConnectionLost; break;
    case CloseKind::Timer: cause = DisconnectCause::BackgroundTimeout; break;
  }
  // Fired last, when the stage is Disconnected and the session gone, so a handler may call
  // connect() at once. The nickname, the local properties and nodeUrl() are kept.
  fire(events.onDisconnected, cause, reason);
}

}  // namespace engine::net
