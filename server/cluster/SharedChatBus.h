#pragma once
// The chat of all nodes over Redis pub/sub: a node subscribes the channels
// its users subscribed, one channel per signed-in user (private messages and
// sign-ins elsewhere) and one per user its users watch (status changes).
// Presence ("node status" per user) is kept in Redis for the status of users
// on other nodes; a dead node's users go offline with its heartbeat.
#include "server/chat/ChatBus.h"
#include "server/cluster/ClusterNode.h"

namespace server::cluster {

class SharedChatBus final : public chat::ChatBus {
 public:
  explicit SharedChatBus(ClusterNode& node);

  void listen(const std::string& channel) override;
  void stopListening(const std::string& channel) override;
  void publish(const std::string& channel, const std::string& frame) override;
  void signedIn(const std::string& user) override;
  void signedOut(const std::string& user) override;
  void statusChanged(const std::string& user, int status) override;
  void watch(const std::string& user) override;
  void unwatch(const std::string& user) override;
  void statusOf(const std::string& user, std::function<void(int)> done) override;
  void sendPrivate(const std::string& user, const std::string& frame, std::function<void(bool)> done) override;

 private:
  void onMessage(const std::string& channel, const std::string& payload);

  ClusterNode& mNode;
};

}  // namespace server::cluster
