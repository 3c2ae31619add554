/*
 * Keeps this node's heartbeat in Redis through a timer that starts itself again after each run.
 * Each run writes the heartbeat, then reads the set of announced nodes, and from that one reply
 * both refreshes the list of relay addresses and sends a sweep for every other node. Only that
 * address list is guarded by a mutex, because other threads may ask for it.
 */
#include "server/cluster/ClusterNode.h"

#include <algorithm>

#include "server/cluster/ClusterKeys.h"
#include "server/cluster/Scripts.h"
#include "server/common/Log.h"

namespace server::cluster {

// Compares ASCII ranges, so the locale has no say. A colon is refused, so an ID cannot add another
// part to a key name.
bool validNodeId(const std::string& id) {
  if (id.empty() || id.size() > 32) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

ClusterNode::ClusterNode(boost::asio::io_context& io, const RedisAddress& redis, NodeOptions options)
    : mOptions(std::move(options)),
      mCommands(io, redis, "commands"),
      mSubscriber(io, redis, "subscriber"),
      mBeatTimer(io) {
  // Set before start(), so the first connection also runs it. The heartbeat is queued before the
  // hooks run, so their commands follow it on the same connection.
  mCommands.onConnected = [this] {
    beat();
    for (const auto& hook : mReconnectHooks) hook();
  };
}

void ClusterNode::start() {
  mCommands.start();
  mSubscriber.start();
  scheduleBeat();
}

void ClusterNode::leave() {
  if (mLeft) return;
  // Set before anything is sent: beat() checks it, so neither the timer nor a reconnection can
  // write the heartbeat back after the DEL.
  mLeft = true;
  mBeatTimer.cancel();
  const std::string& id = mOptions.id;
  mCommands.command({"DEL", keys::node(id)});
  eval(scripts::sweep, {keys::node(id), keys::nodeRooms(id), keys::nodeUsers(id), keys::nodes}, {id});
}

void ClusterNode::eval(std::string_view script, const std::vector<std::string>& keyNames,
                       const std::vector<std::string>& args, RedisClient::Done done) {
  // EVAL needs the number of keys to tell keys from arguments: a sweep sends the script, "4", its
  // four keys and then the ID.
  std::vector<std::string> command{"EVAL", std::string(script), std::to_string(keyNames.size())};
  command.insert(command.end(), keyNames.begin(), keyNames.end());
  command.insert(command.end(), args.begin(), args.end());
  mCommands.command(command, std::move(done));
}

void ClusterNode::scheduleBeat() {
  mBeatTimer.expires_after(mOptions.heartbeatInterval);
  mBeatTimer.async_wait([this](boost::system::error_code ec) {
    // A wait that had already expired when leave() cancelled the timer arrives without an error,
    // hence the second test.
    if (ec || mLeft) return;
    beat();
    sweepDeadNodes();
    scheduleBeat();
  });
}

void ClusterNode::beat() {
  if (mLeft || !mCommands.connected()) return;
  nlohmann::json description = mDescribe ? mDescribe() : nlohmann::json::object();
  // Written after the describer's answer, so these two fields win over any of the same name. The
  // describer must return a JSON object.
  description["id"] = mOptions.id;
  description["url"] = mOptions.relayUrl;
  mCommands.command(
      {"SET", keys::node(mOptions.id), description.dump(), "PX", std::to_string(mOptions.heartbeatExpiry.count())});
  // Repeated on every beat, so an ID that was taken out of the set meanwhile comes back.
  mCommands.command({"SADD", keys::nodes, mOptions.id});
}

void ClusterNode::sweepDeadNodes() {
  if (!mCommands.connected()) return;
  mCommands.command({"SMEMBERS", keys::nodes}, [this](const RedisReply& reply) {
    if (reply.kind != RedisReply::Kind::Array) return;
    std::vector<std::string> ids;
    for (const auto& member : reply.elements) {
      if (member.text != mOptions.id && validNodeId(member.text)) ids.push_back(member.text);
    }
    // Queued ahead of the sweeps, so the heartbeats are read before any of them runs.
    readLiveNodes(ids);
    for (const auto& member : reply.elements) {
      const std::string& id = member.text;
      if (id == mOptions.id || !validNodeId(id)) continue;
      // Sent for live nodes too; a negative answer is not logged. The callback copies the ID
      // because it runs long after this loop.
      eval(scripts::sweep, {keys::node(id), keys::nodeRooms(id), keys::nodeUsers(id), keys::nodes}, {id},
           [id](const RedisReply& swept) {
             if (swept.kind == RedisReply::Kind::Integer && swept.integer >= 0) {
               log::info("cluster", "node " + id + " is gone; " + std::to_string(swept.integer) +
                                        " of its rooms left the directory");
             }
           });
    }
  });
}

std::vector<std::string> ClusterNode::liveNodeUrls() const {
  std::vector<std::string> urls{mOptions.relayUrl};
  const std::lock_guard lock(mLiveMutex);
  urls.insert(urls.end(), mLiveUrls.begin(), mLiveUrls.end());
  return urls;
}

void ClusterNode::readLiveNodes(const std::vector<std::string>& ids) {
  // MGET without keys is an error in Redis, so a lone node empties the list directly.
  if (ids.empty()) {
    const std::lock_guard lock(mLiveMutex);
    mLiveUrls.clear();
    return;
  }
  std::vector<std::string> command{"MGET"};
  for (const auto& id : ids) command.push_back(keys::node(id));
  mCommands.command(command, [this](const RedisReply& reply) {
    if (reply.kind != RedisReply::Kind::Array) return;
    std::vector<std::string> urls;
    for (const auto& beat : reply.elements) {
      if (beat.kind != RedisReply::Kind::Text) continue;  // its heartbeat expired
      // Parsing without exceptions gives a discarded value for bad text, which the object test
      // then skips.
      const auto description = nlohmann::json::parse(beat.text, nullptr, false);
      if (!description.is_object()) continue;
      const auto url = description.find("url");
      if (url == description.end() || !url->is_string()) continue;
      const std::string text = url->get<std::string>();
      if (text != mOptions.relayUrl && std::find(urls.begin(), urls.end(), text) == urls.end()) urls.push_back(text);
    }
    // SMEMBERS promises no order; sorting keeps the list the same from beat to beat. The lock is
    // taken only for the final move.
    std::sort(urls.begin(), urls.end());
    const std::lock_guard lock(mLiveMutex);
    mLiveUrls = std::move(urls);
  });
}

}  // namespace server::cluster
