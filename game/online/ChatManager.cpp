/*
 * Keeps one chat connection for the logged-in player and turns what arrives over it into the
 * events the screens listen to. A login leads through InitRelayChat to connect(), which builds the
 * client and binds its callbacks; onDisconnected retires that client and decides whether connect()
 * runs again, guided by mWanted and mRefused. Each frame update() compares the session and the
 * room with those in use and moves the connection and the room channel along. Private messages are
 * checked against the sets of pending and sent requests before they have an effect.
 */
#include "online/ChatManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "online/RelayManager.h"
#include "online/ServerAddress.h"
#include "protocol/ErrorCodes.h"
#include "protocol/chat/ChatProtocol.h"
#include "services/BackendManager.h"
#include "services/Game.h"
#include "services/NetBackendService.h"
#include "services/PlayerProfile.h"

namespace online {

using engine::net::DisconnectCause;
using localization::LKeys;

namespace {

// Gives nothing unless the backend is logged in, is the network service and holds a ticket;
// connect() then opens no connection. An empty configured URL falls back to the embedded server's
// port on this machine.
std::optional<ChatManager::Credentials> loginCredentials() {
  auto* backend = game::BackendManager::instance;
  if (!backend || !backend->loggedInToCurrentSession()) return std::nullopt;
  auto* service = dynamic_cast<game::NetBackendService*>(backend->service());
  if (!service || service->sessionTicket().empty()) return std::nullopt;
  std::string url = ServerChoice::url;
  if (url.empty()) url = "ws://127.0.0.1:" + std::to_string(ServerChoice::embeddedPort);
  return ChatManager::Credentials{url, service->sessionTicket()};
}

std::string text(LKeys key) { return game::Game::GetLocTxt(key); }

}  // namespace

void ChatManager::awake() {
  if (!instance) instance = this;
  // Only empty hooks get a default, so whatever was set before awake stays in place.
  if (!credentials) credentials = loginCredentials;
  if (!fetchFriends) {
    fetchFriends = [](FriendsAnswer answer) {
      if (game::BackendManager::instance) game::BackendManager::instance->GetFriendsList(std::move(answer));
    };
  }
  if (!addBackendFriend) {
    addBackendFriend = [](const std::string& id) {
      if (game::BackendManager::instance) game::BackendManager::instance->AddFriend(id);
    };
  }
  if (!playerName) playerName = [] { return game::PlayerProfile::playerName(); };
  if (!currentRoomClient) {
    currentRoomClient = []() -> engine::net::RoomClient* {
      const RelayManager* relay = RelayManager::instance;
      return relay ? relay->roomClient() : nullptr;
    };
  }
}

void ChatManager::update() {
  // The session ended (a logout): so does the chat that signed in with it.
  if (mWanted && !mTicket.empty() && credentials) {
    // The ticket is compared every frame, which catches a logout as well as a change of login that
    // raised no event here.
    const auto login = credentials();
    if (!login || login->ticket != mTicket) {
      CloseRelayChat();
      // While the old client is still closing, this only sets mWanted again; onDisconnected then
      // sees a closure asked for by this side and connects with the new ticket.
      if (login) InitRelayChat();  // another login: its own session
    }
  }
  engine::net::RoomClient* client = currentRoomClient ? currentRoomClient() : nullptr;
  const std::string room = client && client->inRoom() ? client->room().name : std::string();
  // Needs both the room and the chat, in whichever order they come up, because the chat ID is
  // known only once connected. mAnnouncedRoom keeps the property from being sent again every
  // frame.
  if (!room.empty() && isConnected() && mAnnouncedRoom != room) {
    client->setPlayerProperties({{kChatIdProperty, protocol::Value{userId()}}});
    mAnnouncedRoom = room;
  }
  // Forgetting the room on leaving makes a return to the same room announce the ID again.
  if (room.empty()) mAnnouncedRoom.clear();
  if (room == roomName) return;
  if (room.empty()) {
    leftRoom();
  } else {
    joinedRoom(room);
  }
}

void ChatManager::onEnable() {
  // Every successful login opens the chat with its session.
  mLoginToken = game::BackendManager::onLoginEvent.subscribe(
      [this](bool success, game::LoginType, bool, const std::optional<game::BackendError>&) {
        if (success) InitRelayChat();
      });
}

// The subscription captures `this`, so it must not outlive the enabled component.
void ChatManager::onDisable() { game::BackendManager::onLoginEvent.unsubscribe(mLoginToken); }

// The clients were built on mIo and have to go before it. The instance pointer is cleared only by
// the manager that holds it, so destroying a second one leaves the first in place.
void ChatManager::onDestroy() {
  cancelInvoke();
  mRetired.clear();
  mClient.reset();
  mIo.reset();
  if (instance == this) instance = nullptr;
}

std::string ChatManager::ownName() const { return playerName ? playerName() : std::string(); }

std::string ChatManager::localPlayerID() const {
  const std::string id = userId();
  return id.empty() ? game::PlayerProfile::backendID : id;
}

// --- the connection -------------------------------------------------------------

void ChatManager::InitRelayChat() {
  mWanted = true;
  // A new login may succeed where the last session was refused, so the refusal is lifted here.
  mRefused = false;
  if (mClient) {
    if (isConnected()) UpdateBackendFriends();
    return;  // open, or opening: at most one connection
  }
  // A retry may be waiting with a long delay; it is dropped and the back-off starts over, since
  // this call connects right away.
  cancelInvoke("reconnectChat");
  mRetryDelay = 0.0;
  connect();
}

void ChatManager::CloseRelayChat() {
  // Cleared before the disconnect, so that onDisconnected finds the chat unwanted and does not
  // reopen it. The client is not destroyed here; onDisconnected retires it.
  mWanted = false;
  mTicket.clear();
  cancelInvoke("reconnectChat");
  mRetryDue = 0.0;
  if (mClient) mClient->disconnect();
}

void ChatManager::connect() {
  mRetryDue = 0.0;
  // Delayed calls end up here too, so the wish, the refusal and an existing client are checked
  // again at the time of the attempt.
  if (!mWanted || mRefused || mClient) return;
  const auto login = credentials ? credentials() : std::nullopt;
  if (!login) return;  // nobody logged in: the next login opens it
  mTicket = login->ticket;
  mNodeUrl = login->url;
  if (!mIo) mIo = std::make_unique<engine::net::IoThread>();
  mClient = std::make_unique<engine::net::ChatClient>(*mIo, world().mainThread());
  // The callbacks must be in place before connect() can report anything through them.
  bindEvents();
  if (!mClient->connect(login->url, login->ticket)) {
    engine::log::warning("chat service: cannot connect to " + login->url);
    mClient.reset();
    mRefused = true;  // an address this build may not use: trying again changes nothing
  }
}

void ChatManager::bindEvents() {
  auto& e = mClient->events;
  e.onConnected = [this](const std::string&) { onConnected(); };
  e.onDisconnected = [this](DisconnectCause cause, const std::string& reason) { onDisconnected(cause, reason); };
  e.onSubscribed = [this](const std::vector<std::string>& channels) { onSubscribed(channels); };
  e.onChannelMessage = [this](const std::string& channel, const std::string& sender, const std::string& message) {
    onChannelMessage(channel, sender, message);
  };
  e.onPrivateMessage = [this](const std::string& sender, const std::string& message) {
    onPrivateMessage(sender, message);
  };
  e.onStatusUpdate = [this](const std::string& user, int status) { onStatusUpdate(user, status); };
  e.onError = [this](const std::string& request, const std::string& code, const std::string&) {
    if (request == protocol::chat::op::auth &&
        (code == protocol::error::authFailed || code == protocol::error::authUnavailable))
      mRefused = code == protocol::error::authFailed;
  };
}

void ChatManager::onConnected() {
  // Only a connection that came up resets the back-off; failed attempts keep lengthening it.
  mRetryDelay = 0.0;
  SubscribeToFriendsChannel();
  // The room may have been joined while the chat was down; roomName remembers it, and its channel
  // is subscribed now.
  if (!roomName.empty()) SubscribeToRoomChat();
  onStateChanged.invoke();
}

void ChatManager::onDisconnected(DisconnectCause cause, const std::string& reason) {
  // The client object may not be destroyed inside its own callback.
  if (mClient) {
    // Moving the client out leaves mClient null, which makes isConnected() false and lets
    // connect() build a new one. The old object lives in mRetired until the delayed call clears
    // it.
    mRetired.push_back(std::move(mClient));
    invoke("dropChatClient", 0.0, [this] { mRetired.clear(); });
  }
  // Without this, SubscribeToRoomChat would take the channel for subscribed after a reconnect and
  // skip it. roomName stays, as the player still sits in the room.
  mRoomChannel.clear();
  // No status arrives without a connection, so everyone counts as offline; this raises no notices.
  for (auto& f : backendFriends) f.isOnline = false;
  onStateChanged.invoke();
  if (!mWanted || mRefused) return;
  // Closed by this side and asked for again since: open it at once.
  if (cause == DisconnectCause::ClientRequest) {
    invoke("reconnectChat", 0.0, [this] { connect(); });
    return;
  }
  // Another connection of the same player took over: it is the one to keep.
  if (reason.find("another connection") != std::string::npos) return;
  // The node is gone or does not answer: the retry goes to the next node of
  // the service, if it has others.
  ServerChoice::nodeLost(mNodeUrl);
  scheduleRetry();
}

void ChatManager::scheduleRetry() {
  // The first wait is 1 s and each further one doubles; after 16 s the next would be 32 and is cut
  // to 30, where it stays until a connection succeeds.
  mRetryDelay = mRetryDelay <= 0.0 ? kFirstRetry : std::min(mRetryDelay * 2.0, kLongestRetry);
  mRetryDue = mRetryDelay;
  invoke("reconnectChat", mRetryDelay, [this] { connect(); });
}

void ChatManager::SubscribeToFriendsChannel() {
  if (isConnected()) mClient->subscribe({friendsChannel(gameVersion)});
}

void ChatManager::SubscribeToRoomChat() {
  // Called on joining a room and on connecting. Whichever happens first returns here, and the
  // later one subscribes.
  if (!isConnected() || roomName.empty()) return;
  const std::string channel = roomChatChannel(roomName);
  if (channel == mRoomChannel) return;
  // Has to run before mRoomChannel is overwritten, because it reads the old channel's name from
  // there and then clears it.
  UnSubscribeFromRoomChat();
  mRoomChannel = channel;
  mClient->subscribe({channel});
}

void ChatManager::UnSubscribeFromRoomChat() {
  if (mRoomChannel.empty()) return;
  // Without a connection there is nothing to tell the service, but the name is still cleared.
  if (isConnected()) mClient->unsubscribe({mRoomChannel});
  mRoomChannel.clear();
  onStateChanged.invoke();
}

void ChatManager::joinedRoom(const std::string& name) {
  // The same room is let through again when it has no channel yet, so a subscription that could
  // not be made gets another try.
  if (name == roomName && !mRoomChannel.empty()) return;
  roomName = name;
  SubscribeToRoomChat();
}

void ChatManager::leftRoom() {
  UnSubscribeFromRoomChat();
  // Must end up empty, or update() would see a difference and call this again every frame.
  roomName.clear();
}

bool ChatManager::roomChatReady() const {
  // mRoomChannel is set as soon as the subscription is requested, so it proves nothing yet; the
  // client's own channel list has to contain it as well.
  if (!isConnected() || mRoomChannel.empty()) return false;
  const auto& channels = mClient->channels();
  return std::find(channels.begin(), channels.end(), mRoomChannel) != channels.end();
}

void ChatManager::onSubscribed(const std::vector<std::string>& channels) {
  if (isConnected()) mClient->setStatus(protocol::chat::statusOnline);
  // The friends are loaded once their channel is confirmed; a confirmed room channel alone does
  // not fetch them again.
  if (std::find(channels.begin(), channels.end(), friendsChannel(gameVersion)) != channels.end())
    UpdateBackendFriends();
  onStateChanged.invoke();
}

// --- friends and presence ---------------------------------------------------------

void ChatManager::UpdateBackendFriends() {
  if (!fetchFriends) return;
  if (isConnected() && !backendFriends.empty()) {
    std::vector<std::string> ids;
    for (const auto& f : backendFriends) ids.push_back(f.backendID);
    mClient->removeFriends(ids);
  }
  // The answer may come after the node is gone; the reference tells the callback so before it
  // touches `this`.
  engine::Ref<engine::Node> alive = engine::refTo(node());
  fetchFriends([this, alive](bool success, const std::vector<game::FriendEntry>& friends) {
    if (!alive.get() || !success || friends.empty()) return;
    std::vector<BackendFriendData> fresh;
    std::vector<std::string> ids;
    for (const auto& f : friends) {
      if (f.backendID.empty()) continue;
      // A friend starts as offline until onStatusUpdate reports otherwise.
      fresh.push_back({f.backendID, f.displayName, false});
      ids.push_back(f.backendID);
    }
    backendFriends = std::move(fresh);
    // The service answers each added friend with its status at once.
    if (isConnected()) mClient->addFriends(ids);
    onStateChanged.invoke();
  });
}

std::optional<RoomPeer> ChatManager::roomPeer() const {
  engine::net::RoomClient* client = currentRoomClient ? currentRoomClient() : nullptr;
  // Between a change of room and the next update() the client may already be in another room than
  // the chat; no peer is given for that moment.
  if (!client || !client->inRoom() || client->room().name != roomName) return std::nullopt;
  for (const auto& player : client->players()) {
    if (player.actor == client->localActor()) continue;
    const auto found = player.props.find(kChatIdProperty);
    if (found == player.props.end()) continue;
    const auto* id = std::get_if<std::string>(&found->second);
    // The property was written by the other player's side, so its type and length are checked. A
    // player whose value fails, or who names this player's own ID, is passed over and the next one
    // is tried.
    if (!id || id->empty() || id->size() > kMaxIdBytes || *id == localPlayerID()) continue;
    return RoomPeer{*id, tameText(player.nickname, kMaxChatNameLength)};
  }
  return std::nullopt;
}

const BackendFriendData* ChatManager::findFriend(const std::string& backendID) const {
  for (const auto& f : backendFriends)
    if (f.backendID == backendID) return &f;
  return nullptr;
}

void ChatManager::onStatusUpdate(const std::string& user, int status) {
  auto it = std::find_if(backendFriends.begin(), backendFriends.end(),
                         [&](const BackendFriendData& f) { return f.backendID == user; });
  if (it == backendFriends.end()) return;
  const bool online = status == protocol::chat::statusOnline;
  // An offline friend reported online is a change and raises a notice; a second online report only
  // refreshes the screens.
  const bool changed = it->isOnline != online;
  it->isOnline = online;
  onStateChanged.invoke();
  // The answer to adding a friend tells its status too; only a change is news.
  if (!changed) return;
  std::string notice = it->backendName;
  notice.append(" ").append(text(online ? LKeys::ISONLINE : LKeys::WENTOFFILINE));
  notify(notice);
}

void ChatManager::notify(const std::string& notice) { onGameNotificationEvent.invoke(notice); }

// --- the in-match chat --------------------------------------------------------------

void ChatManager::SendMessageToRoomChat(const std::string& body) {
  // A published line is not shown here, because onChannelMessage delivers lines stamped with the
  // player's own ID and it would appear twice. If the channel is not ready or the publish fails,
  // the line is shown locally.
  if (roomChatReady() && mClient->publish(mRoomChannel, body)) return;
  deliverRoomLine(localPlayerID(), body);
}

void ChatManager::deliverRoomLine(const std::string& sender, const std::string& body) {
  if (playMessagePing) playMessagePing();
  onMessageRecievedEvent.invoke(sender, body);
}

void ChatManager::onChannelMessage(const std::string& channel, const std::string& sender, const std::string& message) {
  if (!mRoomChannel.empty() && channel == mRoomChannel) {
    const auto peer = roomPeer();
    // Until the other player has told the room its chat ID, roomPeer() is empty and only the
    // player's own lines pass.
    if (sender != localPlayerID() && !(peer && peer->id == sender)) return;  // not a player of this room
    return deliverRoomLine(sender, message);
  }
  if (playMessagePing) playMessagePing();  // other channels: a ping, nothing shown
}

// --- private messages -----------------------------------------------------------------

bool ChatManager::SendPrivateMessage(const std::string& to, const std::string& message) {
  if (!isConnected() || to.empty()) return false;
  return mClient->sendPrivateMessage(to, message);
}

void ChatManager::AddFriend(const std::string& backendID, const std::string& friendName) {
  std::string notice = text(LKeys::SENTFRIENDREQUESTTO);
  notify(notice.append(" ").append(friendName));
  // Only a request that was really sent is remembered; an acceptance from anyone not in
  // mAskedFriends is ignored.
  if (SendPrivateMessage(backendID, privateMessage(ownName(), kFriendRequest))) mAskedFriends.insert(backendID);
}

void ChatManager::answerFriendRequest(const FriendRequest& request, bool accept) {
  // Frees the sender's place among the pending panels, so that a later request from the same
  // player can be shown.
  mPendingRequests.erase(request.senderID);
  std::string answer = ownName();
  answer.append(" ").append(text(accept ? LKeys::ACCEPTEDREQUEST : LKeys::REJECTEDREQUEST));
  if (accept && addBackendFriend) addBackendFriend(request.senderID);
  SendPrivateMessage(request.senderID, privateMessage(answer, accept ? kAccepted : kRejected));
  // addBackendFriend reports no result, so the list is fetched again a second later instead of on
  // completion.
  if (accept) invoke("refreshFriends", 1.0, [this] { UpdateBackendFriends(); });
}

bool ChatManager::ChallengeFriend(const std::string& friendID, const std::string& friendName,
                                  const std::string& roomCode) {
  if (!isRoomCode(roomCode)) return false;
  const Challenge challenge{"PlayWithFriends", roomCode, ownName(), localPlayerID()};
  // The challenge is packed as text inside a private message. If sending fails, nothing is
  // remembered and no notice appears.
  if (!SendPrivateMessage(friendID, privateMessage(challengeText(challenge), kChallengeFriend))) return false;
  mChallenged.insert(friendID);
  std::string notice = text(LKeys::INVITESENT);
  notify(notice.append(" ").append(friendName));
  return true;
}

void ChatManager::answerChallenge(const Challenge& challenge, bool accept) {
  mPendingChallenges.erase(challenge.senderID);
  std::string answer = ownName();
  answer.append(" ").append(text(accept ? LKeys::JOININGTHEGAME : LKeys::REJECTEDREQUEST));
  SendPrivateMessage(challenge.senderID, privateMessage(answer, accept ? kJoinGame : kRejectGame));
}

// The parameter `text` hides the helper text(LKeys) in this method.
void ChatManager::onPrivateMessage(const std::string& sender, const std::string& text) {
  // Messages stamped with the player's own ID are dropped, so nobody can befriend or challenge
  // themselves.
  if (sender.empty() || sender == localPlayerID()) return;
  const auto message = splitPrivateMessage(text);
  if (!message) return;
  // Answers carry free text from another player, which is cut to a bounded length before it
  // reaches the banner.
  const auto bounded = [](const std::string& payload) { return tameText(payload, kMaxSenderNameBytes * 2); };
  switch (message->kind) {
    case PrivateKind::FriendRequest: {
      // Both kinds of panel share one limit: five friend requests and three challenges fill the
      // eight places, and the next is dropped without a reply.
      if (mPendingRequests.contains(sender) || pendingPanels() >= kMaxPending) return;
      const std::string name = tameText(message->payload, kMaxChatNameLength);
      if (name.empty()) return;
      // Entered before the event, since a handler may answer at once and erase the entry; the
      // other order would leave it pending.
      mPendingRequests.insert(sender);
      onFriendRequestEvent.invoke({sender, name, friendRequestEventText(sender, name)});
      return;
    }
    case PrivateKind::Accepted:
      // Only someone asked can make this player its friend.
      if (!mAskedFriends.erase(sender)) return;
      if (addBackendFriend) addBackendFriend(sender);
      notify(bounded(message->payload));
      invoke("refreshFriends", 1.0, [this] { UpdateBackendFriends(); });
      return;
    case PrivateKind::Rejected:
      // Erasing uses up the request, so a second answer to it has no effect.
      if (!mAskedFriends.erase(sender)) return;
      notify(bounded(message->payload));
      return;
    case PrivateKind::ChallengeFriend: {
      if (mPendingChallenges.contains(sender) || pendingPanels() >= kMaxPending) return;
      const auto challenge = readChallenge(message->payload, sender);
      if (!challenge) return;  // malformed: ignored
      // As with friend requests, the sender is entered before the handlers run.
      mPendingChallenges.insert(sender);
      onGameRequestEvent.invoke(*challenge);
      return;
    }
    case PrivateKind::JoinGame:
      // One challenge allows one answer, whichever of joining or rejecting arrives first.
      if (!mChallenged.erase(sender)) return;
      notify(bounded(message->payload));
      onChallengeAnswered.invoke(sender, true);
      return;
    case PrivateKind::RejectGame:
      if (!mChallenged.erase(sender)) return;
      // A refusal raises no banner here; its text is unused and the listeners only learn `false`.
      onChallengeAnswered.invoke(sender, false);
      return;
    case PrivateKind::Unknown: return;
  }
}

}  // namespace online
