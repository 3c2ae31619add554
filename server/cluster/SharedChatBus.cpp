/*
 * Carries chat between nodes over Redis pub/sub. Lines, private messages, sign-ins and status
 * changes go out as JSON objects naming the sending node, while listen, signedIn and watch choose
 * which channels come back. What arrives passes through onMessage, which tells the kinds of
 * channel apart by prefix and calls the matching handler. Publishing uses the command connection,
 * because a subscriber gives no other commands. Presence is a separate Redis record per user,
 * written by statusChanged and read by statusOf.
 */
#include "server/cluster/SharedChatBus.h"

#include "server/cluster/ClusterKeys.h"
#include "server/cluster/Scripts.h"

namespace server::cluster {

namespace {

using Json = nlohmann::json;

// Messages on the per-user channel.
constexpr std::string_view kPrivate = "private";
constexpr std::string_view kSignedIn = "signedIn";

// On a match rest gets what follows the prefix ("ab:x" with "ab:" gives "x"); on a mismatch it is
// left untouched.
bool startsWith(const std::string& text, const std::string& prefix, std::string& rest) {
  if (!text.starts_with(prefix)) return false;
  rest = text.substr(prefix.size());
  return true;
}

}  // namespace

SharedChatBus::SharedChatBus(ClusterNode& node) : mNode(node) {
  mNode.subscriber().onMessage = [this](const std::string& channel, const std::string& payload) {
    onMessage(channel, payload);
  };
  // onReannounce is looked up when the hook runs, so it may be set after construction.
  mNode.addReconnectHook([this] {
    if (onReannounce) onReannounce();
  });
}

void SharedChatBus::listen(const std::string& channel) { mNode.subscriber().subscribe(keys::chatChannel(channel)); }

void SharedChatBus::stopListening(const std::string& channel) {
  mNode.subscriber().unsubscribe(keys::chatChannel(channel));
}

void SharedChatBus::publish(const std::string& channel, const std::string& frame) {
  mNode.commands().command(
      {"PUBLISH", keys::chatChannel(channel), Json{{"node", mNode.options().id}, {"frame", frame}}.dump()});
}

void SharedChatBus::signedIn(const std::string& user) {
  // Published before this node listens, so that it never closes its own user.
  mNode.commands().command(
      {"PUBLISH", keys::userChannel(user), Json{{"node", mNode.options().id}, {"kind", kSignedIn}}.dump()});
  mNode.subscriber().subscribe(keys::userChannel(user));
}

void SharedChatBus::signedOut(const std::string& user) { mNode.subscriber().unsubscribe(keys::userChannel(user)); }

void SharedChatBus::statusChanged(const std::string& user, int status) {
  const std::string& id = mNode.options().id;
  // The record reads "node status", such as "n1 2". Clearing deletes it only while it still starts
  // with this node's id and a space, so a user now recorded as "n2 1" stays signed in when n1
  // reports 0, and "n1" does not match "n12 1".
  if (status == 0) {
    mNode.eval(scripts::clearPresence, {keys::presence(user), keys::nodeUsers(id)}, {id});
  } else {
    mNode.eval(scripts::setPresence, {keys::presence(user), keys::nodeUsers(id)}, {id, std::to_string(status)});
  }
  mNode.commands().command({"PUBLISH", keys::statusChannel(user), Json{{"node", id}, {"status", status}}.dump()});
}

void SharedChatBus::watch(const std::string& user) { mNode.subscriber().subscribe(keys::statusChannel(user)); }

void SharedChatBus::unwatch(const std::string& user) { mNode.subscriber().unsubscribe(keys::statusChannel(user)); }

// Unknown users, records of dead nodes and failed commands all give 0, so done cannot tell offline
// from unreachable.
void SharedChatBus::statusOf(const std::string& user, std::function<void(int)> done) {
  mNode.eval(scripts::presenceOf, {keys::presence(user)}, {}, [done = std::move(done)](const RedisReply& reply) {
    done(reply.kind == RedisReply::Kind::Integer ? static_cast<int>(reply.integer) : 0);
  });
}

void SharedChatBus::sendPrivate(const std::string& user, const std::string& frame, std::function<void(bool)> done) {
  mNode.commands().command({"PUBLISH", keys::userChannel(user),
                            Json{{"node", mNode.options().id}, {"kind", kPrivate}, {"frame", frame}}.dump()},
                           [done = std::move(done)](const RedisReply& reply) {
                             // PUBLISH answers with the number of subscribers reached: 0 means
                             // that no node listens for this user.
                             done(reply.kind == RedisReply::Kind::Integer && reply.integer > 0);
                           });
}

void SharedChatBus::onMessage(const std::string& channel, const std::string& payload) {
  const Json message = Json::parse(payload, nullptr, false);
  // Malformed text parses to a discarded value instead of throwing, and is dropped here because it
  // is not an object.
  if (!message.is_object() || !message.contains("node") || !message["node"].is_string()) return;
  const bool fromHere = message["node"].get<std::string>() == mNode.options().id;
  std::string name;
  if (startsWith(channel, keys::chatChannel(""), name)) {
    if (!fromHere && onChannelLine && message.contains("frame") && message["frame"].is_string()) {
      onChannelLine(name, message["frame"].get<std::string>());
    }
    return;
  }
  if (startsWith(channel, keys::userChannel(""), name)) {
    const std::string kind = message.value("kind", "");
    // Private messages are taken from this node too, since sendPrivate goes through Redis even
    // when the user is here.
    if (kind == kPrivate && onPrivate && message.contains("frame") && message["frame"].is_string()) {
      onPrivate(name, message["frame"].get<std::string>());
    } else if (kind == kSignedIn && !fromHere && onSignedInElsewhere) {
      onSignedInElsewhere(name);
    }
    return;
  }
  if (startsWith(channel, keys::statusChannel(""), name)) {
    // The sweep script publishes the same shape under the dead node's id, so its status 0 also
    // arrives here.
    if (!fromHere && onStatus && message.contains("status") && message["status"].is_number_integer()) {
      onStatus(name, message["status"].get<int>());
    }
  }
}

}  // namespace server::cluster
