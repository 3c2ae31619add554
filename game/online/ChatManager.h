#pragma once
// The player's connection to the chat service, kept from a successful
// backend login until the end of the run: the in-match chat of the room the
// player sits in ("roomChat_" + room name), the friends channel, the online
// status of backend friends, and the private messages of friend requests and
// challenges with their answers.
//
// The credential is the login's session ticket; the chat service derives the
// player's ID from it, and every message arrives with the sender the service
// stamped on it: whose line or request it is comes from there, never from
// the text. A dropped connection is opened again after 1, 2, 4, ... 30 s;
// there is never more than one. Friend requests and challenges are held to
// one pending panel per sender.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/net/ChatClient.h"
#include "engine/net/RoomClient.h"
#include "online/ChatMessages.h"
#include "services/BackendTypes.h"

namespace online {

struct BackendFriendData {
  std::string backendID;
  std::string backendName;
  bool isOnline = false;
};

// A friend request as the friend-request panel is handed it.
struct FriendRequest {
  std::string senderID;  // as the chat service stamped it
  std::string senderName;
  std::string text;  // friendRequestEventText
};

// The other player of the room's chat, as the service stamped its lines.
struct RoomPeer {
  std::string id;
  std::string name;  // from its first line
};

class ChatManager : public engine::Component {
 public:
  // The first manager made; the game's persistent one.
  static inline ChatManager* instance = nullptr;

  static constexpr double kFirstRetry = 1.0;
  static constexpr double kLongestRetry = 30.0;
  // Friend requests and challenges waiting for an answer, from all senders.
  static constexpr std::size_t kMaxPending = 8;

  struct Credentials {
    std::string url;     // ws(s)://HOST:PORT of the services
    std::string ticket;  // the backend login's session ticket
  };
  using FriendsAnswer = std::function<void(bool success, const std::vector<game::FriendEntry>& friends)>;

  // --- what the manager asks of the rest of the game; the defaults use the
  // backend manager's network service and the profile.
  std::function<std::optional<Credentials>()> credentials;
  std::function<void(FriendsAnswer)> fetchFriends;
  std::function<void(const std::string& backendID)> addBackendFriend;
  std::function<std::string()> playerName;
  std::function<void()> playMessagePing;
  // The room client of the table the player sits at (none when none); by
  // default the room manager's. Read every frame, so joining and leaving a
  // room move the room chat along. Each player tells the room its chat ID
  // ("chatID"), and the room's chat shows only the lines of the room's
  // players: nobody else who found the channel's name can write there.
  std::function<engine::net::RoomClient*()> currentRoomClient;
  // The configuration's gameVersion: the friends channel's suffix.
  int gameVersion = 1;

  // --- the events the screens show
  // (sender as stamped, body): a line of the in-match chat.
  engine::Event<const std::string&, const std::string&> onMessageRecievedEvent;
  // A short notice for the banner.
  engine::Event<const std::string&> onGameNotificationEvent;
  engine::Event<const FriendRequest&> onFriendRequestEvent;
  engine::Event<const Challenge&> onGameRequestEvent;
  // A friend answered the local player's challenge.
  engine::Event<const std::string& /*friendID*/, bool /*accepted*/> onChallengeAnswered;
  // Connected, disconnected, the room chat ready or not, the friends changed.
  engine::Event<> onStateChanged;

  std::vector<BackendFriendData> backendFriends;
  // The room the player sits in ("" outside a room).
  std::string roomName;

  // Opens the connection with the login's session (or only refreshes the
  // friends when one is open or opening).
  void InitRelayChat();
  // Closes the connection and stays closed until the next InitRelayChat; a
  // session that ends (a logout) closes it too.
  void CloseRelayChat();
  void UpdateBackendFriends();
  void SubscribeToFriendsChannel();
  void SubscribeToRoomChat();
  void UnSubscribeFromRoomChat();
  // The player joined a room / left it.
  void joinedRoom(const std::string& name);
  void leftRoom();

  // The in-match chat: published on the room's channel when it is ready,
  // otherwise shown here only.
  void SendMessageToRoomChat(const std::string& body);
  bool SendPrivateMessage(const std::string& to, const std::string& message);
  void AddFriend(const std::string& backendID, const std::string& friendName);
  // The friend-request panel's answer.
  void answerFriendRequest(const FriendRequest& request, bool accept);
  // Challenges the friend to the private table `roomCode` that waits for its
  // second player; false when it cannot be sent.
  bool ChallengeFriend(const std::string& friendID, const std::string& friendName, const std::string& roomCode);
  // The game-request panel's answer; on accepting, the caller joins the table.
  void answerChallenge(const Challenge& challenge, bool accept);

  bool isConnected() const { return mClient && mClient->isConnected(); }
  bool roomChatReady() const;
  // The player's ID as the chat service knows it; empty while not connected.
  std::string userId() const { return mClient ? mClient->userId() : std::string(); }
  // Whose lines are the player's own: the chat's ID, or the profile's
  // backend ID while the chat is not connected.
  std::string localPlayerID() const;
  const BackendFriendData* findFriend(const std::string& backendID) const;
  // The room's other player as it told its chat ID, with its nickname;
  // nothing until it has.
  std::optional<RoomPeer> roomPeer() const;
  static constexpr const char* kChatIdProperty = "chatID";
  engine::net::ChatClient* chatClient() const { return mClient.get(); }
  // Seconds before the next attempt after a drop; 0 when none is due.
  double pendingRetry() const { return mRetryDue; }
  std::size_t pendingPanels() const { return mPendingRequests.size() + mPendingChallenges.size(); }

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;

 private:
  void connect();
  void bindEvents();
  void onConnected();
  void onDisconnected(engine::net::DisconnectCause cause, const std::string& reason);
  void onSubscribed(const std::vector<std::string>& channels);
  void onChannelMessage(const std::string& channel, const std::string& sender, const std::string& message);
  void onPrivateMessage(const std::string& sender, const std::string& text);
  void onStatusUpdate(const std::string& user, int status);
  void deliverRoomLine(const std::string& sender, const std::string& body);
  void notify(const std::string& text);
  void scheduleRetry();
  std::string ownName() const;

  std::unique_ptr<engine::net::IoThread> mIo;
  std::unique_ptr<engine::net::ChatClient> mClient;
  // Closed clients, destroyed once their last callback has returned.
  std::vector<std::unique_ptr<engine::net::ChatClient>> mRetired;
  bool mWanted = false;      // InitRelayChat was called and CloseRelayChat was not
  std::string mTicket;       // the session the connection signs in with
  std::string mNodeUrl;      // the node it connects to
  bool mRefused = false;     // the service refused the session: no retry until the next login
  double mRetryDelay = 0.0;  // the next back-off step
  double mRetryDue = 0.0;
  std::string mRoomChannel;    // subscribed or being subscribed
  std::string mAnnouncedRoom;  // the room told this player's chat ID
  std::set<std::string> mPendingRequests, mPendingChallenges;
  // Whom this player asked to be friends / challenged: only they can answer.
  std::set<std::string> mAskedFriends, mChallenged;
  engine::EventToken mLoginToken;
};

}  // namespace online
