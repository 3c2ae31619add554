#pragma once
// What the chat service of one node shares with the chat services of the
// other nodes: channel lines, private messages, sign-ins and presence. The
// service tells the bus what happens here and hears through the hooks what
// happens elsewhere; hooks run on the service's own thread, never during a
// call to the bus.
#include <functional>
#include <string>

namespace server::chat {

class ChatBus {
 public:
  virtual ~ChatBus() = default;

  // This node has subscribers of the channel (or has none any more).
  virtual void listen(const std::string& channel) = 0;
  virtual void stopListening(const std::string& channel) = 0;
  // A line this node's subscribers already got, for everyone else's.
  virtual void publish(const std::string& channel, const std::string& frame) = 0;

  // A user signed in here: any connection of that user on another node goes.
  virtual void signedIn(const std::string& user) = 0;
  // The user's connection here went (closed, or signed in elsewhere).
  virtual void signedOut(const std::string& user) = 0;
  // A user of this node has a new status (0: signed out).
  virtual void statusChanged(const std::string& user, int status) = 0;
  // This node has watchers of the user (or has none any more).
  virtual void watch(const std::string& user) = 0;
  virtual void unwatch(const std::string& user) = 0;
  // The status of a user on any node (0 when signed in nowhere).
  virtual void statusOf(const std::string& user, std::function<void(int)> done) = 0;
  // A private message for a user who is not on this node; false when the
  // user is connected nowhere.
  virtual void sendPrivate(const std::string& user, const std::string& frame, std::function<void(bool)> done) = 0;

  std::function<void(const std::string& channel, const std::string& frame)> onChannelLine;
  std::function<void(const std::string& user, const std::string& frame)> onPrivate;
  std::function<void(const std::string& user)> onSignedInElsewhere;
  std::function<void(const std::string& user, int status)> onStatus;
  // The bus lost what it knew (its store restarted): tell it every user again.
  std::function<void()> onReannounce;
};

}  // namespace server::chat
