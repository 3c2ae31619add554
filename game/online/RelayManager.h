#pragma once
// The game scene's room manager. Offline it is never connected, the local
// client counts as the master, and between rounds it runs the next-round
// countdown. Online it connects to the room service (the server chosen at
// start-up, or the embedded default), finds a room by random matchmaking on
// the table type or opens or joins a private table by its code, waits for
// the opponent and starts the match, or hands the table to a computer
// substitute when nobody comes. Every delay is a named timed call, so
// stopping one cancels it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/net/RoomClient.h"
#include "online/LocalServer.h"
#include "online/RelayMatch.h"

namespace online {

// A bet published by a room player ("onPublishBetAmount").
struct PlayerToBet {
  std::int32_t id = 0;
  int bet = 0;
};

class RelayManager : public engine::Component {
 public:
  static inline RelayManager* instance = nullptr;
  // Seconds left before the next round, once a second while it is pending.
  static inline engine::Event<int> onRelayNewGameEvent;
  // The round trip to the room service in milliseconds, every 5 s.
  static inline engine::Event<int> onRelayPingBroadcastEvent;

  // Hears every message that arrives, before it is checked: for timing the
  // relay hop in tests and measurements.
  static inline std::function<void(const engine::net::RemoteCall&)> sArrivalProbe;

  static constexpr const char* kAppVersion = "v4.1";
  static constexpr int kPrivateCodeAttempts = 5;
  // Seconds the last random game's other player waits before matchmaking again.
  static constexpr double kRematchStagger = 2.0;
  // This program's part in its last random game.
  enum class LastRole { None, Master, Other };
  static inline LastRole sLastRole = LastRole::None;

  RelayMatch* mGameComp = nullptr;

  int NEW_MATCH_INTERVAL = 15;
  int mNewGameTimer = 15;
  int TIME_OUT = 30;
  int mTimer = 0;
  int MAX_PLAYERS = 3;
  std::string mRoomCode;
  bool mIsPlayingWithAi = false;  // a computer substitute replaced the person
  bool mIsConnected = false;
  bool mGameStarted = false;
  bool mIsTimeout = false;
  bool mIsDealing = false;
  bool mIsWaitingForDealACK = false;
  bool mIsWaitingForACK = false;
  bool mIsWaitingForNewMatch = false;
  bool mIsRematchRequested = false;
  bool mIsPlayAgainSentToAll = false;
  int mRematchReqAccCount = 0;
  int mRematchReqDecCount = 0;  // no step raises it; copied to the others
  std::vector<int32_t> mPausedIDs;
  // Seconds the room service keeps a connection in the background.
  int BACKGROUND_TIMEOUT = 60;
  // Silence after which a keep-alive goes to the service, in the background
  // too: well inside the service's idle limit (30 s).
  double KEEP_ALIVE_SECONDS = 10.0;
  // Seconds a player whose own turn ran out waits for the master's verdict
  // before leaving the room anyway.
  double OWN_TIMEOUT_GRACE = 3.0;
  int mNumOfActivePlayers = 0;
  int numOfFakePlayers = 0;
  std::vector<PlayerToBet> mPlayersToBetList;

  bool isConnected() const { return mIsConnected; }
  bool isMasterClient() const;

  // The next-round countdown: raises onRelayNewGameEvent with 15, 14, ..., 1
  // at one-second steps, then arranges the next round.
  void startNewGameNotice();
  void stopNewGameNotice();
  // Clears the table and deals the next round of the same game.
  void startNewMatch();
  // A new game after a finished one.
  void onNewMatch();

  // --- connection and rooms
  // Offline: the start step at once. Otherwise connects (disconnecting first,
  // and trying again 2 s later, when still connected).
  void init();
  // Leaves the room (and the lobby) and disconnects; every way out of a match.
  void disconnectFromRelay();
  void disconnect();
  // Creates a room in the lobby; `isPrivate` makes it a private table.
  void CreateRoom(const std::string& roomName, int maxPlayers, bool isPrivate);
  // The start step: the master of a complete room starts the match.
  void onWaitTimeOut();
  // A table of substitute players, dealt as a first deal.
  void createGameWithDummyPlayers();
  // The local time's seconds and hundredths a private table's code is made
  // of; tests set it to make a code collide.
  static inline std::function<std::pair<int, int>()> sCodeClock;
  // Whether the title data's "relaygameversion" (-1 when absent, 0 when it
  // is not a number) names a newer version than the configuration's.
  static bool CheckIfNewVersionAvailable(int relayRemoteGameVersion, int gameVersion) {
    return relayRemoteGameVersion >= 0 && relayRemoteGameVersion > gameVersion;
  }
  // One of our 17 first names for a computer substitute, at random.
  static std::string substituteName();
  // The private table's code from a local time: seconds and hundredths.
  static std::string roomCodeAt(int seconds, int hundredths);

  // --- the match's messages (sent only while connected)
  void onAddNewCard(int32_t playerID, const std::string& card, int32_t fromWhere);
  void onCardDiscardedByPlayer(int32_t playerID, const std::string& card, bool isKnocked);
  void onPass();
  void ackTurnOver();
  void onDealComplete();
  void onKnockByPlayer(int32_t playerID);
  void notifyGameOver();
  // The application goes to or comes back from the background: the other
  // player is told, the master hands its role on first, and both leave at once.
  void onPlayerPause(int32_t playerID, bool isPaused);
  void askRemTimeFromMaster(int32_t playerID);
  // The other player's turn ran out here; the master decides ("stopTimer",
  // the award, "onTimeOutForYou"), once per player and game.
  void onTimeOut(int32_t playerID);
  // The local player's turn ran out: it leaves once the master has decided,
  // or after OWN_TIMEOUT_GRACE.
  void onOwnTimeout();

  // --- after a game at a private table
  // The table has settled its game: a rematch may be asked for and answered.
  void onGameEnded();
  void onRematch(const std::string& playerName);
  void acceptRematchReq();
  void declineRematchReq(const std::string& name, int32_t toPlayer);
  // The master starts the rematch when two have accepted and nobody is in
  // the background; otherwise a later try may.
  void tryStartingReMatch();
  bool isRematchOpen() const { return mRematchOpen; }
  void shareCardsOnGameOver(const std::string& meldStr, bool isGin, bool isBigGin);
  // The local profile, 0.5 s after the table shows it ("onProfileInfoUpdate").
  void invokeProfileDelayed(const std::string& name, const std::string& avatar, int32_t bet);

  // The master moves the turn on: the first turn of a round by the round's
  // parity on the sorted actor numbers, later turns to getNextPlayer.
  void setTurn();
  // The next connected seated player after `playerId`, wrapping; 0 for none.
  int32_t getNextPlayer(int32_t playerId) const;
  // 52 distinct card texts.
  static bool isFullDeck(const std::vector<std::string>& cards);
  // What the hand text of "onGameFinished" bears out: gin when it has no
  // deadwood, big gin when it also holds eleven cards.
  struct HandTextFlags {
    bool gin = false;
    bool bigGin = false;
  };
  static HandTextFlags flagsOfHandText(const std::string& text);

  // The room client, for the table's actor numbers and for tests.
  engine::net::RoomClient* roomClient() const { return mClient.get(); }
  // What went wrong last, for the logs and tests.
  const std::string& lastError() const { return mLastError; }
  // The match could not be had: no server, a wrong code, a lost connection.
  bool failed() const { return mFailed; }

 protected:
  void awake() override;
  void update() override;
  void onDestroy() override;
  // The countdown keeps real time while the application is in the background.
  void onApplicationPause(bool paused) override;
  // A window closed mid-match leaves the room at once.
  void onApplicationQuit() override;

 private:
  void countDown();
  void connect();
  void connectTo(const std::string& url);
  void bindEvents();
  void onJoinedLobby();
  void onJoinedRoom();
  void onCreateRoomFailed();
  void onPlayerEntered();
  void onDisconnected(engine::net::DisconnectCause cause);
  void waitTimerTick();
  void stopWaitTimer();
  void invokeFakePlay();
  void onRemoteCall(const engine::net::RemoteCall& call);
  void onMatchMessage(const engine::net::RemoteCall& call);
  void onWaitTimeOver();
  void onStartFakePlay();
  bool send(const std::string& method, engine::net::RpcTarget target, std::vector<engine::net::Value> args = {});
  void createPrivateTable();
  void logOnce(const std::string& what);
  void reportFailure(bool joinFailed);
  bool mFailed = false;

  bool mIsMaster = true;
  std::chrono::system_clock::time_point timeBeforePause{};
  bool mPauseRecorded = false;
  int mCountdownAtPause = 0;

  std::unique_ptr<engine::net::IoThread> mIo;
  std::unique_ptr<engine::net::RoomClient> mClient;
  std::unique_ptr<LocalServerStarter> mStarter;
  std::string mLastError;
  int mCodeAttempts = 0;
  // Nodes of the service tried by this connection that did not answer.
  std::size_t mNodeTries = 0;
  // A random room's name was taken once: by a player who looked at the same
  // moment, whose room is worth joining before another is made.
  bool mLookedAgain = false;
  std::vector<std::string> mLogged;
  // Who has acknowledged the deal and the turn: one each, however often sent.
  std::vector<int32_t> mDealAcks;
  std::vector<int32_t> mTurnAcks;
  bool isSeated(int32_t actor) const;
  void invokeTurnOver();
  void onAckTurnOverFrom(int32_t actor);
  void onDealAckFrom(int32_t actor);
  void onStartNextRound();
  void onPlayerLeftRoom(const engine::net::RoomPlayer& player);
  // The messages after a game, of timeouts and of backgrounds.
  bool onLaterMessage(const engine::net::RemoteCall& call);
  void onRematchMessage(const engine::net::RemoteCall& call);
  void onAcceptRematchFrom(int32_t actor);
  void forwardRematchRequest(int32_t fromPlayerId, const std::string& playerName);
  int roomPlayerCount() const;
  // The leaving player's side of a match left by its own hand.
  void leaveMatch();
  // Whether the game is over and no new one has started.
  bool mRematchOpen = false;
  std::vector<int32_t> mRematchAccepted;
  // Rematch messages that came while this table still showed the game's end.
  std::vector<engine::net::RemoteCall> mEarlyRematchCalls;
  std::vector<int32_t> mTimedOut;
  bool mAwaitingTimeoutVerdict = false;
  // This round saw the application in the background.
  bool mWentBackground = false;
  // The next round's deck has arrived: the countdown of the round before
  // ends without clearing the table again.
  bool mNextRoundDealt = false;
};

}  // namespace online
