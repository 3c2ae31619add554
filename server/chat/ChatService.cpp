/*
 * Signs clients in and passes channel lines, private messages and presence between them, and
 * through the optional bus to other nodes. A frame goes from onText through admission to serve,
 * which holds it while a sign-in is being checked, takes only auth before sign-in, and otherwise
 * hands it to dispatch. The maps of users, channels and watchers hold plain pointers to entries of
 * mConnections, so forget has to run before an entry is erased. Nothing here locks, so calls, bus
 * hooks and callbacks must all come on one thread. Answers that arrive later find their connection
 * again by peer id.
 */
#include "server/chat/ChatService.h"

#include "protocol/ErrorCodes.h"
#include "protocol/Limits.h"
#include "protocol/chat/ChatProtocol.h"
#include "server/common/JsonText.h"
#include "server/common/Log.h"
#include "server/net/FrameAdmission.h"

namespace server::chat {

namespace op = protocol::chat::op;
namespace error = protocol::error;
namespace limits = protocol::limits;

namespace {

// Frames a client may send after "auth" before its sign-in has been checked.
constexpr std::size_t kMaxHeldFrames = 16;

}  // namespace

void ChatService::setBus(ChatBus* bus) {
  mBus = bus;
  if (!mBus) return;
  mBus->onChannelLine = [this](const std::string& channel, const std::string& frame) { deliverLine(channel, frame); };
  mBus->onPrivate = [this](const std::string& user, const std::string& frame) {
    if (const auto it = mUsers.find(user); it != mUsers.end()) it->second->peer->send(frame);
  };
  // The user remains signed in on the other node, so this drops the local connection without
  // announcing an offline status. Since forget clears the user id, the later onClose stays silent
  // too.
  mBus->onSignedInElsewhere = [this](const std::string& user) {
    const auto it = mUsers.find(user);
    if (it == mUsers.end()) return;
    Connection& older = *it->second;
    older.peer->close(net::CloseCode::GoingAway, "signed in from another connection");
    forget(older);
  };
  mBus->onStatus = [this](const std::string& user, int status) { onRemoteStatus(user, status); };
  mBus->onReannounce = [this] {
    for (const auto& [user, connection] : mUsers) mBus->statusChanged(user, connection->status);
  };
}

void ChatService::onOpen(const std::shared_ptr<net::Peer>& peer) {
  mConnections.try_emplace(peer->id(), peer,
                           base::TokenBucket(mLimits.messagesPerSecond, mLimits.messageBurst, mClock.now()));
}

void ChatService::onClose(net::Peer& peer) {
  const auto it = mConnections.find(peer.id());
  if (it == mConnections.end()) return;
  // Copied before forget clears it. A connection replaced by a newer sign-in already has an empty
  // id here, so its close doesn't report the user offline while the newer one is in use.
  const std::string userId = it->second.userId;
  const bool wasCurrent = !userId.empty();
  forget(it->second);
  mConnections.erase(it);
  if (wasCurrent) announceStatus(userId, protocol::chat::statusOffline);
}

void ChatService::onText(net::Peer& peer, std::string_view text) {
  const auto it = mConnections.find(peer.id());
  if (it == mConnections.end()) return;
  Connection& connection = it->second;
  const std::optional<Json> admitted = net::admitFrame(peer, connection.bucket, mClock.now(), text);
  if (!admitted) return;
  serve(connection, *admitted, text);
}

void ChatService::serve(net::Peer& peer, const std::string& text) {
  const auto it = mConnections.find(peer.id());
  if (it == mConnections.end()) return;
  // Held frames were admitted (rate and shape) when they arrived.
  serve(it->second, parseJsonText(text), text);
}

void ChatService::serve(Connection& connection, const Json& request, std::string_view text) {
  net::Peer& peer = *connection.peer;
  if (connection.checking) {
    // The sign-in is being checked: what the client sends meanwhile is
    // served once it has been (a client may well subscribe right after auth).
    if (connection.held.size() >= kMaxHeldFrames) {
      peer.close(net::CloseCode::PolicyViolation, "too many messages before the sign-in was checked");
      return;
    }
    connection.held.emplace_back(text);
    return;
  }
  // get_ref throws if "op" is missing its string type, so this relies on the shape check made at
  // admission.
  const std::string& name = request["op"].get_ref<const std::string&>();
  RequestReader reader(request);
  if (connection.userId.empty()) {
    if (name != op::auth) {
      peer.close(net::CloseCode::PolicyViolation, "expected \"auth\" first");
      return;
    }
    return authenticate(connection, reader);
  }
  dispatch(connection, name, reader);
}

void ChatService::authenticate(Connection& connection, RequestReader& reader) {
  const std::string token = reader.text("token", limits::maxTokenLength);
  if (!mVerifier) {
    sendError(connection, op::auth, error::authUnavailable, "this server checks no chat sessions");
    connection.peer->close(net::CloseCode::PolicyViolation, "chat authentication is not configured on this server");
    return;
  }
  // An unreadable token takes the same path as a refused one: an empty check carries no user id,
  // so signIn answers and closes.
  if (!reader.ok()) return signIn(connection.peer->id(), {});
  // Set before verify is called, so that a callback run within that call would still clear it. Set
  // afterwards, the flag would stay on and every later frame would be held.
  connection.checking = true;
  mVerifier->verify(token, [this, peerId = connection.peer->id()](SessionCheck check) { signIn(peerId, check); });
}

void ChatService::signIn(std::uint64_t peerId, const SessionCheck& check) {
  const auto found = mConnections.find(peerId);
  if (found == mConnections.end()) return;  // gone while its token was checked
  Connection& connection = found->second;
  connection.checking = false;
  const auto& userId = check.userId;
  if (!userId) {
    if (check.unavailable) {
      sendError(connection, op::auth, error::authUnavailable, "sessions cannot be checked right now");
      connection.peer->close(net::CloseCode::PolicyViolation, "session check unavailable");
    } else {
      sendError(connection, op::auth, error::authFailed, "the session token is not valid");
      connection.peer->close(net::CloseCode::PolicyViolation, "invalid session token");
    }
    // Frames held behind a failed sign-in are dropped unserved.
    connection.held.clear();
    return;
  }
  // One connection per user: the older one is forgotten before the new one is entered. The order
  // matters for the bus as well, because forget reports signedOut, and that must come before
  // signedIn or the bus would hear last that the user had gone.
  if (const auto existing = mUsers.find(*userId); existing != mUsers.end()) {
    Connection& older = *existing->second;
    older.peer->close(net::CloseCode::GoingAway, "signed in from another connection");
    forget(older);
  }
  if (mBus) mBus->signedIn(*userId);
  connection.userId = *userId;
  connection.status = protocol::chat::statusOnline;
  mUsers[*userId] = &connection;
  log::info("chat", "connection " + std::to_string(connection.peer->id()) + " signed in as user " + *userId);
  // Sent before the held frames are served, so the client sees its sign-in confirmed ahead of any
  // reply to them.
  send(connection, Json{{"op", op::authenticated}, {"userId", *userId}});
  announceStatus(*userId, connection.status);
  // Moved into a local list because serving a frame may remove the connection, and the loop must
  // not read from it after that. Each round therefore looks the peer id up again.
  const auto held = std::move(connection.held);
  connection.held.clear();
  const auto peer = connection.peer;  // a held frame may close the connection
  for (const auto& text : held) {
    if (mConnections.find(peerId) == mConnections.end()) break;
    serve(*peer, text);
  }
}

void ChatService::dispatch(Connection& connection, const std::string& name, RequestReader& reader) {
  if (name == op::ping) {
    Json pong{{"op", op::pong}};
    // The id is echoed as it came, whatever its JSON type, so a client can match a pong to its
    // ping.
    if (const auto* id = reader.member("id")) pong["id"] = *id;
    return send(connection, pong);
  }
  if (name == op::subscribe) return subscribe(connection, reader);
  if (name == op::unsubscribe) return unsubscribe(connection, reader);
  if (name == op::publish) return publish(connection, reader);
  if (name == op::setStatus) return setStatus(connection, reader);
  if (name == op::addFriends) return addFriends(connection, reader);
  if (name == op::removeFriends) return removeFriends(connection, reader);
  if (name == op::privateMessage) return sendPrivate(connection, reader);
  if (name == op::auth) return sendError(connection, name, error::badRequest, "already signed in");
  sendError(connection, name, error::badRequest, "unknown request \"" + name + "\"");
}

void ChatService::subscribe(Connection& connection, RequestReader& reader) {
  const auto channels = reader.texts("channels", limits::maxChannelsPerUser, limits::maxNameLength);
  if (!reader.ok()) return sendError(connection, op::subscribe, error::badRequest, reader.fault());
  // The limit is checked on the union, so channels already held don't count twice: holding a and b
  // and asking for b and c makes three. Checking before anything is added means a refused request
  // changes nothing.
  std::set<std::string> wanted = connection.channels;
  wanted.insert(channels.begin(), channels.end());
  if (wanted.size() > limits::maxChannelsPerUser) {
    return sendError(connection, op::subscribe, error::tooManyChannels,
                     "at most " + std::to_string(limits::maxChannelsPerUser) + " channels");
  }
  for (const auto& channel : channels) addSubscriber(channel, connection);
  send(connection, Json{{"op", op::subscribed}, {"channels", channels}});
}

void ChatService::unsubscribe(Connection& connection, RequestReader& reader) {
  const auto channels = reader.texts("channels", limits::maxChannelsPerUser, limits::maxNameLength);
  if (!reader.ok()) return sendError(connection, op::unsubscribe, error::badRequest, reader.fault());
  for (const auto& channel : channels) removeSubscriber(channel, connection);
  send(connection, Json{{"op", op::unsubscribed}, {"channels", channels}});
}

void ChatService::publish(Connection& connection, RequestReader& reader) {
  const std::string channel = reader.text("channel", limits::maxNameLength);
  const std::string message = reader.text("message", limits::maxChatMessageLength, std::nullopt, true);
  if (!reader.ok()) return sendError(connection, op::publish, error::badRequest, reader.fault());
  if (!connection.channels.contains(channel)) {
    return sendError(connection, op::publish, error::notSubscribed,
                     "subscribe to \"" + channel + "\" before publishing");
  }
  // The sender is the id from the checked sign-in, not a field of the request, so a client can't
  // publish under another name. The publisher is a subscriber too and gets its own line back.
  const std::string frame =
      Json{{"op", op::message}, {"channel", channel}, {"sender", connection.userId}, {"message", message}}.dump();
  deliverLine(channel, frame);
  if (mBus) mBus->publish(channel, frame);
}

void ChatService::deliverLine(const std::string& channel, const std::string& frame) {
  const auto it = mChannels.find(channel);
  // A line from the bus may arrive after the last local subscriber has left; it is dropped.
  if (it == mChannels.end()) return;
  for (Connection* subscriber : it->second) subscriber->peer->send(frame);
}

void ChatService::addSubscriber(const std::string& channel, Connection& connection) {
  connection.channels.insert(channel);
  auto& subscribers = mChannels[channel];
  subscribers.insert(&connection);
  // The count is 1 once the first subscriber has joined, which is when the bus must start passing
  // this channel's lines. It is also 1 when a lone subscriber repeats its request, so listen can
  // be called again for the same channel.
  if (mBus && subscribers.size() == 1) mBus->listen(channel);
}

void ChatService::removeSubscriber(const std::string& channel, Connection& connection) {
  connection.channels.erase(channel);
  const auto it = mChannels.find(channel);
  if (it == mChannels.end()) return;
  it->second.erase(&connection);
  // Empty sets are removed, so a channel in the map has at least one subscriber here, and the bus
  // is told to stop only when the last one leaves.
  if (!it->second.empty()) return;
  mChannels.erase(it);
  if (mBus) mBus->stopListening(channel);
}

// Watchers follow the same scheme as subscribers, keyed by the watched user, who need not be
// signed in or even known here.
void ChatService::addWatcher(const std::string& user, Connection& connection) {
  connection.friends.insert(user);
  auto& watchers = mWatchers[user];
  watchers.insert(&connection);
  if (mBus && watchers.size() == 1) mBus->watch(user);
}

void ChatService::removeWatcher(const std::string& user, Connection& connection) {
  connection.friends.erase(user);
  const auto it = mWatchers.find(user);
  if (it == mWatchers.end()) return;
  it->second.erase(&connection);
  if (!it->second.empty()) return;
  mWatchers.erase(it);
  if (mBus) mBus->unwatch(user);
}

void ChatService::setStatus(Connection& connection, RequestReader& reader) {
  const int status = static_cast<int>(reader.integer("status", 0, protocol::chat::maxStatus));
  if (!reader.ok()) return sendError(connection, op::setStatus, error::badRequest, reader.fault());
  // Repeating the current status sends nothing to watchers or the bus. Success gets no reply
  // either way.
  if (status == connection.status) return;
  connection.status = status;
  announceStatus(connection.userId, status);
}

void ChatService::addFriends(Connection& connection, RequestReader& reader) {
  const auto users = reader.texts("users", limits::maxFriendsPerUser, limits::maxNameLength);
  if (!reader.ok()) return sendError(connection, op::addFriends, error::badRequest, reader.fault());
  std::set<std::string> wanted = connection.friends;
  wanted.insert(users.begin(), users.end());
  if (wanted.size() > limits::maxFriendsPerUser) {
    return sendError(connection, op::addFriends, error::tooManyFriends,
                     "at most " + std::to_string(limits::maxFriendsPerUser) + " friends");
  }
  for (const auto& user : users) {
    // Watching starts before the status is looked up, so a change that happens in between still
    // reaches this client.
    addWatcher(user, connection);
    if (!mBus || mUsers.contains(user)) {
      send(connection, Json{{"op", op::status}, {"user", user}, {"status", statusOf(user)}});
      continue;
    }
    // Signed in on another node, perhaps: the shared presence knows.
    mBus->statusOf(user, [this, peerId = connection.peer->id(), user](int status) {
      const auto it = mConnections.find(peerId);
      if (it == mConnections.end() || it->second.userId.empty()) return;
      // The friend may have signed in here while the bus was answering, so a local status other
      // than 0 wins. With 0 here and 2 from the bus the client gets 2; with 1 here and 0 from the
      // bus it gets 1.
      send(it->second, Json{{"op", op::status}, {"user", user}, {"status", statusOf(user) ? statusOf(user) : status}});
    });
  }
}

void ChatService::removeFriends(Connection& connection, RequestReader& reader) {
  const auto users = reader.texts("users", limits::maxFriendsPerUser, limits::maxNameLength);
  if (!reader.ok()) return sendError(connection, op::removeFriends, error::badRequest, reader.fault());
  for (const auto& user : users) removeWatcher(user, connection);
}

void ChatService::sendPrivate(Connection& connection, RequestReader& reader) {
  const std::string to = reader.text("to", limits::maxNameLength);
  const std::string message = reader.text("message", limits::maxChatMessageLength, std::nullopt, true);
  if (!reader.ok()) return sendError(connection, op::privateMessage, error::badRequest, reader.fault());
  const std::string frame =
      Json{{"op", op::privateMessage}, {"sender", connection.userId}, {"message", message}}.dump();
  const auto recipient = mUsers.find(to);
  if (recipient != mUsers.end()) return recipient->second->peer->send(frame);
  // Takes the sender as an argument because the bus may answer after the connection has gone; the
  // callback passes one in only after finding it still signed in. Successful delivery is not
  // confirmed to the sender.
  const auto offline = [this, to](Connection& sender) {
    sendError(sender, op::privateMessage, error::userOffline,
              "user \"" + to + "\" is not connected; the message was dropped", Json{{"to", to}});
  };
  if (!mBus) return offline(connection);
  mBus->sendPrivate(to, frame, [this, peerId = connection.peer->id(), offline](bool delivered) {
    const auto it = mConnections.find(peerId);
    if (!delivered && it != mConnections.end() && !it->second.userId.empty()) offline(it->second);
  });
}

void ChatService::forget(Connection& connection) {
  // Loops over copies, since removeSubscriber and removeWatcher erase from the connection's own
  // sets and would invalidate the iteration. A second forget finds the sets and the id empty and
  // does nothing.
  for (const auto& channel : std::set<std::string>(connection.channels)) removeSubscriber(channel, connection);
  for (const auto& user : std::set<std::string>(connection.friends)) removeWatcher(user, connection);
  if (!connection.userId.empty()) {
    const auto it = mUsers.find(connection.userId);
    // The user's entry may belong to another connection, so it is removed only if it points to
    // this one. Those watching the user stay registered and will hear of the next sign-in.
    if (it != mUsers.end() && it->second == &connection) {
      mUsers.erase(it);
      if (mBus) mBus->signedOut(connection.userId);
    }
  }
  connection.userId.clear();
}

void ChatService::announceStatus(const std::string& userId, int status) {
  if (mBus) mBus->statusChanged(userId, status);
  deliverStatus(userId, Json{{"op", op::status}, {"user", userId}, {"status", status}}.dump());
}

void ChatService::deliverStatus(const std::string& userId, const std::string& frame) {
  const auto it = mWatchers.find(userId);
  if (it == mWatchers.end()) return;
  for (Connection* watcher : it->second) watcher->peer->send(frame);
}

void ChatService::onRemoteStatus(const std::string& userId, int status) {
  // A late offline status from the node a user has just left could otherwise reach watchers after
  // the online status sent here.
  if (mUsers.contains(userId)) return;  // signed in here: this node knows best
  deliverStatus(userId, Json{{"op", op::status}, {"user", userId}, {"status", status}}.dump());
}

int ChatService::statusOf(const std::string& userId) const {
  const auto it = mUsers.find(userId);
  return it == mUsers.end() ? protocol::chat::statusOffline : it->second->status;
}

void ChatService::send(Connection& connection, const Json& message) { connection.peer->send(message.dump()); }

void ChatService::sendError(Connection& connection, std::string_view request, std::string_view code,
                            const std::string& message, Json extra) {
  Json reply{{"op", op::error}, {"request", request}, {"code", code}, {"message", message}};
  // update throws unless extra is an object, and a key it shares with the reply replaces the
  // reply's value.
  reply.update(extra);
  send(connection, reply);
}

}  // namespace server::chat
