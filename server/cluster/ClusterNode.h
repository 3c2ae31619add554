#pragma once
// This server as one node of several that share state in Redis: two
// connections (commands, and a subscriber for pub/sub), and the heartbeat
// that tells the other nodes this one is alive. The heartbeat expires unless
// renewed, so a node that dies vanishes within the expiry; every node sweeps
// away what the dead ones left (their rooms and their users' presence).
// Everything runs on the server's I/O thread.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <nlohmann/json.hpp>

#include "server/cluster/RedisClient.h"

namespace server::cluster {

struct NodeOptions {
  std::string id;        // letters, digits, '.', '_' and '-'; unique among the nodes
  std::string relayUrl;  // where clients reach this node's relay: "ws://HOST:PORT/relay" or wss://
  std::chrono::milliseconds heartbeatInterval{1000};
  std::chrono::milliseconds heartbeatExpiry{3000};
};

// A node ID the keys and scripts can carry as they are.
bool validNodeId(const std::string& id);

class ClusterNode {
 public:
  ClusterNode(boost::asio::io_context& io, const RedisAddress& redis, NodeOptions options);
  ClusterNode(const ClusterNode&) = delete;
  ClusterNode& operator=(const ClusterNode&) = delete;

  void start();
  // Removes this node's heartbeat and what it announced, so that the others
  // need not wait for the expiry (best effort: the I/O thread may end soon).
  void leave();

  const NodeOptions& options() const { return mOptions; }
  RedisClient& commands() { return mCommands; }
  RedisClient& subscriber() { return mSubscriber; }

  // What the heartbeat tells about the node besides its address (counts).
  void setDescription(std::function<nlohmann::json()> describe) { mDescribe = std::move(describe); }
  // Runs after each (re)connection of the command connection, once the
  // heartbeat has been written.
  void addReconnectHook(std::function<void()> hook) { mReconnectHooks.push_back(std::move(hook)); }

  // The relay addresses of the live nodes as the last heartbeat saw them,
  // this node's first; what a client may try when its node is lost. Safe
  // from any thread.
  std::vector<std::string> liveNodeUrls() const;

  // Runs a script of Scripts.h.
  void eval(std::string_view script, const std::vector<std::string>& keys, const std::vector<std::string>& args,
            RedisClient::Done done = {});

 private:
  void beat();
  void scheduleBeat();
  void sweepDeadNodes();
  void readLiveNodes(const std::vector<std::string>& ids);

  NodeOptions mOptions;
  RedisClient mCommands;
  RedisClient mSubscriber;
  boost::asio::steady_timer mBeatTimer;
  std::function<nlohmann::json()> mDescribe;
  std::vector<std::function<void()>> mReconnectHooks;
  bool mLeft = false;
  mutable std::mutex mLiveMutex;
  std::vector<std::string> mLiveUrls;  // the other live nodes' relay addresses
};

}  // namespace server::cluster
