#pragma once
// The chat service: authenticated users, channels, presence of friends and
// private messages between connected users. One connection per user: a new
// login closes the older connection. Runs on the server's I/O thread. With a
// bus (several nodes) channels, private messages, sign-ins and presence reach
// the users of every node.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/TokenBucket.h"
#include "server/chat/ChatBus.h"
#include "server/chat/SessionVerifier.h"
#include "server/common/RequestReader.h"
#include "server/net/Peer.h"

namespace server::chat {

struct ChatLimits {
  double messagesPerSecond = 30;
  double messageBurst = 60;
};

class ChatService : public net::WebSocketHandler {
 public:
  // Without a verifier every connection is refused with a clear reason.
  // Message rates are measured on `clock`, which must outlive the service.
  ChatService(std::shared_ptr<SessionVerifier> verifier, const base::MonotonicClock& clock, ChatLimits limits = {})
      : mVerifier(std::move(verifier)), mClock(clock), mLimits(limits) {}

  void setVerifier(std::shared_ptr<SessionVerifier> verifier) { mVerifier = std::move(verifier); }
  // Shares the chat with the other nodes through `bus`, which must outlive the service.
  void setBus(ChatBus* bus);
  std::size_t userCount() const { return mUsers.size(); }

  void onOpen(const std::shared_ptr<net::Peer>& peer) override;
  void onText(net::Peer& peer, std::string_view text) override;
  void onClose(net::Peer& peer) override;

 private:
  struct Connection {
    Connection(std::shared_ptr<net::Peer> p, base::TokenBucket b) : peer(std::move(p)), bucket(b) {}
    std::shared_ptr<net::Peer> peer;
    base::TokenBucket bucket;
    std::string userId;             // empty until authenticated
    bool checking = false;          // the sign-in's token is being checked
    std::vector<std::string> held;  // frames that came during the check, in order
    int status = 0;
    std::set<std::string> channels;
    std::set<std::string> friends;
  };

  using Json = nlohmann::json;

  void serve(net::Peer& peer, const std::string& text);
  void serve(Connection& connection, const Json& request, std::string_view text);
  void authenticate(Connection& connection, RequestReader& reader);
  void signIn(std::uint64_t peerId, const SessionCheck& check);
  void dispatch(Connection& connection, const std::string& op, RequestReader& reader);
  void subscribe(Connection& connection, RequestReader& reader);
  void unsubscribe(Connection& connection, RequestReader& reader);
  void publish(Connection& connection, RequestReader& reader);
  void setStatus(Connection& connection, RequestReader& reader);
  void addFriends(Connection& connection, RequestReader& reader);
  void removeFriends(Connection& connection, RequestReader& reader);
  void sendPrivate(Connection& connection, RequestReader& reader);

  void forget(Connection& connection);
  void addSubscriber(const std::string& channel, Connection& connection);
  void removeSubscriber(const std::string& channel, Connection& connection);
  void addWatcher(const std::string& user, Connection& connection);
  void removeWatcher(const std::string& user, Connection& connection);
  void deliverLine(const std::string& channel, const std::string& frame);
  void deliverStatus(const std::string& userId, const std::string& frame);
  void onRemoteStatus(const std::string& userId, int status);
  void announceStatus(const std::string& userId, int status);
  int statusOf(const std::string& userId) const;
  void send(Connection& connection, const Json& message);
  void sendError(Connection& connection, std::string_view request, std::string_view code, const std::string& message,
                 Json extra = Json::object());

  std::shared_ptr<SessionVerifier> mVerifier;
  ChatBus* mBus = nullptr;
  const base::MonotonicClock& mClock;
  ChatLimits mLimits;
  std::unordered_map<std::uint64_t, Connection> mConnections;        // by peer id
  std::unordered_map<std::string, Connection*> mUsers;               // authenticated, by user ID
  std::map<std::string, std::set<Connection*>> mChannels;            // subscribers
  std::unordered_map<std::string, std::set<Connection*>> mWatchers;  // user ID -> who lists it as friend
};

}  // namespace server::chat
