#pragma once
// Client of the realtime room service. Main thread only: requests return at
// once (false when the client's state does not allow them) and their outcomes
// arrive as events during a later frame. Calls and requests wait in an
// outgoing queue until flush(); connect() and disconnect() act at once
// (disconnect() flushes first).
//
// Where the service runs as several nodes, a join may be answered with a
// redirect to the node that holds the room: the client then connects there
// once, with the same nickname and player properties, and asks again; the
// caller sees only the join's outcome. A second redirect, or one to a plain
// address from a secure one, fails the join as if no room had been found.
// A node that died just before (its rooms stay listed until its heartbeat
// expires) does not answer the redirect: the client then goes back to the
// node it came from, once, and asks there for that node's own rooms.
// A node's welcome may name the service's live nodes (announcedNodes()), for
// the caller to try another when this one is lost.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/MainThreadQueue.h"
#include "engine/net/IoThread.h"
#include "engine/net/RoomTypes.h"
#include "engine/net/WebSocketSession.h"

namespace engine::net {

struct RoomEvents {
  std::function<void()> onConnected;
  std::function<void()> onJoinedLobby;
  std::function<void()> onLeftLobby;
  std::function<void()> onJoinedRoom;
  std::function<void(const std::string& code, const std::string& message)> onJoinRandomFailed;
  std::function<void(const std::string& code, const std::string& message)> onJoinRoomFailed;
  std::function<void(const std::string& code, const std::string& message)> onCreateRoomFailed;
  std::function<void()> onLeftRoom;
  std::function<void(const RoomPlayer& player)> onPlayerEntered;
  std::function<void(const RoomPlayer& player)> onPlayerLeft;
  std::function<void(const RoomPlayer& newMaster)> onMasterChanged;
  std::function<void(const PropertyChange& change)> onRoomPropertiesChanged;
  std::function<void(const RoomPlayer& player, const PropertyChange& change)> onPlayerPropertiesChanged;
  std::function<void()> onRoomFlagsChanged;
  std::function<void(const RemoteCall& call)> onRemoteCall;
  std::function<void(DisconnectCause cause, const std::string& reason)> onDisconnected;
  // Refusals of other requests (not master, bad request, buffer full, ...).
  std::function<void(const std::string& request, const std::string& code, const std::string& message)> onError;
};

class RoomClient {
 public:
  static constexpr std::chrono::seconds defaultBackgroundTimeout{60};
  static constexpr std::chrono::seconds defaultPingInterval{2};

  RoomClient(IoThread& io, MainThreadQueue& mainThread);
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  RoomEvents events;

  // url: "wss://HOST:PORT" or "ws://HOST:PORT" (path "/relay" implied) or
  // with an explicit path. A plain address that the I/O thread's security
  // does not allow (ClientTls.h) is refused.
  bool connect(const std::string& url, const std::string& appVersion, const std::string& nickname);
  void disconnect();

  bool joinLobby();
  bool leaveLobby();
  bool joinRandomRoom(const PropertyMap& expectedProps, int maxPlayers);
  bool createRoom(const std::string& name, const RoomOptions& options);
  bool joinRoom(const std::string& name);
  bool leaveRoom();

  bool setNickname(const std::string& nickname);
  bool setPlayerProperties(const PropertyChange& change);
  bool setRoomProperties(const PropertyChange& change);
  bool setRoomOpen(bool open);
  bool setRoomVisible(bool visible);
  bool setMasterClient(std::int32_t actor);
  // To All, the call also runs here at once; to MasterClient or a player it
  // runs here when that is this client. Nothing is ever echoed by the server.
  bool rpc(const std::string& method, RpcTarget target, std::vector<Value> args = {});

  // Hands the queued requests to the I/O thread; also sends a ping when due.
  void flush();

  // Smoothed round-trip time in milliseconds; 0 until measured.
  int roundTripTime() const { return mRoundTripMs; }
  void setPingInterval(std::chrono::milliseconds interval) { mPingInterval = interval; }
  // Silence towards the server after which a keep-alive ping goes out (also in
  // the background); shorter than the server's idle limit. Applies at connect().
  void setKeepAliveInterval(std::chrono::milliseconds interval) { mKeepAliveInterval = interval; }

  // In the background the connection is kept for the background timeout,
  // then the library disconnects with DisconnectCause::BackgroundTimeout.
  void setBackground(bool inBackground);
  void setBackgroundTimeout(std::chrono::milliseconds timeout) { mBackgroundTimeout = timeout; }
  std::chrono::milliseconds backgroundTimeout() const { return mBackgroundTimeout; }

  bool isConnecting() const { return mStage == Stage::Connecting; }
  bool isConnected() const { return mStage != Stage::Disconnected && mStage != Stage::Connecting; }
  bool inLobby() const { return mStage == Stage::InLobby; }
  bool inRoom() const { return mStage == Stage::InRoom; }
  std::int32_t localActor() const { return mLocalActor; }
  std::int32_t masterActor() const { return mMaster; }
  bool isMasterClient() const { return inRoom() && mMaster == mLocalActor; }
  const RoomInfo& room() const { return mRoom; }
  const std::vector<RoomPlayer>& players() const { return mPlayers; }
  const RoomPlayer* player(std::int32_t actor) const;
  const std::string& nickname() const { return mNickname; }
  const PropertyMap& localProperties() const { return mLocalProps; }
  // The node of the connection ("ws://HOST:PORT" or "wss://..."), the one a
  // redirect led to included; kept after a disconnection, so the caller can
  // tell which node was lost.
  const std::string& nodeUrl() const { return mNodeUrl; }
  // The relay addresses of the live nodes that node's welcome named (itself
  // among them), in its order; empty from a single server.
  const std::vector<std::string>& announcedNodes() const { return mAnnouncedNodes; }

 private:
  enum class Stage { Disconnected, Connecting, Greeting, Connected, InLobby, Joining, InRoom };

  void queue(const nlohmann::json& request);
  void queueJoin(const nlohmann::json& request);
  void openSession(const WebSocketUrl& url);
  void onRedirect(const nlohmann::json& message);
  // The redirect's node did not answer: the join is asked again, once, on
  // the node it came from, for that node's own rooms.
  bool fallBackHome();
  void failJoin(const std::string& request, const std::string& code, const std::string& message);
  void onText(const std::string& text, WebSocketSession::Clock::time_point received);
  void onClosed(CloseKind kind, const std::string& reason);
  void onJoined(const nlohmann::json& message);
  void onError(const nlohmann::json& message);
  void onPong(const nlohmann::json& message, WebSocketSession::Clock::time_point received);
  void clearRoom();
  RoomPlayer* findPlayer(std::int32_t actor);
  bool canJoin() const { return mStage == Stage::Connected || mStage == Stage::InLobby; }

  IoThread& mIo;
  MainThreadQueue& mMainThread;
  std::shared_ptr<WebSocketSession> mSession;
  std::vector<std::string> mOutgoing;
  Stage mStage = Stage::Disconnected;
  std::string mVersion;
  std::string mNickname;
  PropertyMap mLocalProps;
  RoomInfo mRoom;
  std::vector<RoomPlayer> mPlayers;
  std::int32_t mLocalActor = 0;
  std::int32_t mMaster = 0;

  WebSocketUrl mUrl;  // the node connected to
  std::string mNodeUrl;
  std::vector<std::string> mAnnouncedNodes;
  std::string mJoinRequest;  // the op of the join in flight, if any
  std::string mJoinFrame;    // that join as first sent
  bool mFollowing = false;   // connecting to the node a redirect named
  bool mRedirected = false;  // the join in flight has been redirected once
  WebSocketUrl mHomeUrl;     // the node the redirect came from
  bool mFellBack = false;    // the join in flight went back there once

  std::chrono::milliseconds mBackgroundTimeout = defaultBackgroundTimeout;
  std::chrono::milliseconds mPingInterval = defaultPingInterval;
  std::chrono::milliseconds mKeepAliveInterval{10'000};
  WebSocketSession::Clock::time_point mLastPing{};
  std::map<std::int64_t, WebSocketSession::Clock::time_point> mPingsInFlight;
  std::int64_t mLastPingId = 0;
  int mRoundTripMs = 0;
  bool mInBackground = false;
};

}  // namespace engine::net
