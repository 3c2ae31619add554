#pragma once
// Client of the chat service. Main thread only; requests are sent at once
// and return false when not connected; outcomes arrive as events during a
// later frame. The token is the player's backend session: the server derives
// the user ID from it. It is never logged.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/net/IoThread.h"
#include "engine/net/RoomTypes.h"
#include "engine/net/WebSocketSession.h"

namespace engine::net {

struct ChatEvents {
  std::function<void(const std::string& userId)> onConnected;
  std::function<void(DisconnectCause cause, const std::string& reason)> onDisconnected;
  std::function<void(const std::vector<std::string>& channels)> onSubscribed;
  std::function<void(const std::vector<std::string>& channels)> onUnsubscribed;
  std::function<void(const std::string& channel, const std::string& sender, const std::string& message)>
      onChannelMessage;
  std::function<void(const std::string& sender, const std::string& message)> onPrivateMessage;
  std::function<void(const std::string& user, int status)> onStatusUpdate;
  // A private message to a user who is not connected was dropped.
  std::function<void(const std::string& to, const std::string& reason)> onPrivateMessageDropped;
  std::function<void(const std::string& request, const std::string& code, const std::string& message)> onError;
};

class ChatClient {
 public:
  ChatClient(IoThread& io, MainThreadQueue& mainThread);
  ~ChatClient();
  ChatClient(const ChatClient&) = delete;
  ChatClient& operator=(const ChatClient&) = delete;

  ChatEvents events;

  // url: "wss://HOST:PORT" or "ws://HOST:PORT" (path "/chat" implied) or
  // with an explicit path. A plain address that the I/O thread's security
  // does not allow (ClientTls.h) is refused.
  bool connect(const std::string& url, const std::string& token);
  void disconnect();

  bool subscribe(const std::vector<std::string>& channels);
  bool unsubscribe(const std::vector<std::string>& channels);
  bool publish(const std::string& channel, const std::string& message);
  bool setStatus(int status);
  bool addFriends(const std::vector<std::string>& userIds);
  bool removeFriends(const std::vector<std::string>& userIds);
  bool sendPrivateMessage(const std::string& toUserId, const std::string& message);

  bool isConnected() const { return !mUserId.empty(); }
  const std::string& userId() const { return mUserId; }
  const std::vector<std::string>& channels() const { return mChannels; }

 private:
  bool sendRequest(const std::string& text);
  void onText(const std::string& text);
  void onClosed(CloseKind kind, const std::string& reason);

  IoThread& mIo;
  MainThreadQueue& mMainThread;
  std::shared_ptr<WebSocketSession> mSession;
  std::string mUserId;
  std::vector<std::string> mChannels;
  std::string mRefusal;  // why the server refused the sign-in, when it did
};

}  // namespace engine::net
