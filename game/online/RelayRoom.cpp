// The room manager's connection, matchmaking, private tables, the wait for
// the opponent, the start step and the substitute opponent.
#include <algorithm>
#include <charconv>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "online/RelayManager.h"
#include "online/ServerAddress.h"
#include "services/GameConsts.h"
#include "services/PlayerProfile.h"

namespace online {

using engine::net::DisconnectCause;
using engine::net::RpcTarget;
using engine::net::Value;
using game::GameConsts;
using game::PlayMode;
using game::PvtTableMode;

namespace {

std::string tableType() { return GameConsts::GAME_TYPE == game::GameType::Knock ? "knock" : "noKnock"; }

// The shortest text that reads back as the same single-precision number.
std::string floatText(float value) {
  // to_chars writes no terminating zero, so the text ends at result.ptr. The shortest form of a
  // float fits well inside 32 characters.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// First names of the computer substitutes.
constexpr const char* kSubstituteNames[17] = {"Ava",   "Ben",  "Clara", "Dan",   "Elena", "Finn",
                                              "Grace", "Hugo", "Iris",  "Jonas", "Kira",  "Leo",
                                              "Maya",  "Nico", "Olga",  "Paul",  "Rosa"};

std::pair<int, int> localSecondsAndHundredths() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
  // Integer division drops the last digit: 437 ms into the second gives 43.
  return {local.tm_sec, int(std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10)};
}

}  // namespace

// mFailed is set even when no game component is there to be told. joinFailed picks the callback: a
// private table that could not be joined or made, or a lost connection.
void RelayManager::reportFailure(bool joinFailed) {
  mFailed = true;
  if (!mGameComp) return;
  if (joinFailed)
    mGameComp->onJoinPrivateRoomFailed();
  else
    mGameComp->onConnectionLost();
}

// mIsConnected is raised when a match starts, in onWaitTimeOut or onWaitTimeOver, not when the
// socket opens. While waiting in a room, or playing the substitute, this therefore answers true
// whatever the client's role. Steps that need the real role ask mClient instead.
bool RelayManager::isMasterClient() const {
  if (!mIsConnected) return true;
  return mClient && mClient->isMasterClient();
}

// Second 7 and hundredth 43 give "0743". Clamping keeps each half to two digits, so codes run from
// "0000" to "5999".
std::string RelayManager::roomCodeAt(int seconds, int hundredths) {
  auto two = [](int v) { return std::string(1, char('0' + v / 10 % 10)) + char('0' + v % 10); };
  return two(std::clamp(seconds, 0, 59)) + two(std::clamp(hundredths, 0, 99));
}

// The whole text is the key, so a message with a changing part counts as new each time and adds
// another entry to mLogged.
void RelayManager::logOnce(const std::string& what) {
  if (std::find(mLogged.begin(), mLogged.end(), what) != mLogged.end()) return;
  mLogged.push_back(what);
  engine::log::warning("room: " + what);
}

void RelayManager::update() {
  if (mClient && mClient->isConnected()) mClient->flush();
}

void RelayManager::init() {
  if (GameConsts::PLAY_MODE == PlayMode::Offline) {
    // With no room joined, onWaitTimeOut takes its substitute branch, so an offline game starts
    // without connecting.
    onWaitTimeOut();
    return;
  }
  // After a random game both players come back to matchmaking at the same
  // moment; were both to find no room, each would make one and wait alone.
  // The last game's master makes the room, the other looks a moment later.
  if (GameConsts::PLAY_MODE == PlayMode::Online && sLastRole == LastRole::Other) {
    // Cleared before the delay, so the stagger applies once; onWaitTimeOver records a role again
    // when the next match starts.
    sLastRole = LastRole::None;
    invoke("connect", kRematchStagger, [this] { connect(); });
    return;
  }
  sLastRole = LastRole::None;
  connect();
}

void RelayManager::connect() {
  if (mClient && (mClient->isConnected() || mClient->isConnecting())) {
    disconnectFromRelay();
    invoke("connect", 2.0, [this] { connect(); });
    return;
  }
  mNodeTries = 0;
  if (!ServerChoice::url.empty()) {
    connectTo(ServerChoice::url);
    return;
  }
  // The embedded default: started off the main thread, never a hang.
  if (!mStarter) mStarter = std::make_unique<LocalServerStarter>(world().mainThread());
  LocalServerPlan plan;
  plan.port = ServerChoice::embeddedPort;
  plan.program = ServerChoice::serverProgram;
  plan.dataFolder = ServerChoice::serverDataFolder;
  plan.idleExitSeconds = ServerChoice::idleExitSeconds;
  mStarter->start(plan, [this](const LocalServerResult& result) {
    if (!result.ok()) {
      mLastError = result.error;
      engine::log::warning("no online services: " + result.error);
      reportFailure(false);
      return;
    }
    connectTo(result.url);
  });
}

void RelayManager::connectTo(const std::string& url) {
  if (!mIo) mIo = std::make_unique<engine::net::IoThread>();
  if (!mClient) {
    mClient = std::make_unique<engine::net::RoomClient>(*mIo, world().mainThread());
    bindEvents();
  }
  mClient->setKeepAliveInterval(std::chrono::milliseconds(int64_t(KEEP_ALIVE_SECONDS * 1000.0)));
  if (!mClient->connect(url, kAppVersion, game::PlayerProfile::playerName())) {
    mLastError = "cannot connect to " + url;
    reportFailure(false);
  }
}

void RelayManager::bindEvents() {
  auto& e = mClient->events;
  e.onConnected = [this] {
    // How long the service keeps the connection of a game in the background.
    mClient->setBackgroundTimeout(std::chrono::seconds(BACKGROUND_TIMEOUT));
    // The service's live nodes, for the next connection should this node go.
    ServerChoice::learn(mClient->nodeUrl(), mClient->announcedNodes());
  };
  e.onJoinedLobby = [this] { onJoinedLobby(); };
  e.onJoinRandomFailed = [this](const std::string&, const std::string&) {
    // Looked again after losing the name and still nothing open: a name of
    // our own at once.
    if (mLookedAgain) {
      onCreateRoomFailed();
      return;
    }
    mCodeAttempts = 0;
    CreateRoom("CBRoom" + floatText(world().time().deltaTime()), GameConsts::NUM_OF_PLAYERS, false);
  };
  e.onJoinRoomFailed = [this](const std::string& code, const std::string&) {
    mLastError = "join failed: " + code;
    if (GameConsts::PLAY_MODE == PlayMode::PlayWithFriends) reportFailure(true);
  };
  e.onCreateRoomFailed = [this](const std::string& code, const std::string&) {
    mLastError = "create failed: " + code;
    onCreateRoomFailed();
  };
  e.onJoinedRoom = [this] { onJoinedRoom(); };
  e.onPlayerEntered = [this](const engine::net::RoomPlayer&) { onPlayerEntered(); };
  e.onPlayerLeft = [this](const engine::net::RoomPlayer& player) { onPlayerLeftRoom(player); };
  e.onLeftRoom = [this] { stopWaitTimer(); };
  e.onMasterChanged = [this](const engine::net::RoomPlayer&) {
    // The role came here in the middle of a turn: the turn moves on once
    // both have acknowledged it, as it would have on the last master.
    if (mIsConnected && mClient->isMasterClient() && mIsWaitingForACK)
      invoke("invokeTurnOver0", 0.2, [this] { invokeTurnOver(); });
  };
  e.onRemoteCall = [this](const engine::net::RemoteCall& call) { onRemoteCall(call); };
  e.onDisconnected = [this](DisconnectCause cause, const std::string&) { onDisconnected(cause); };
  e.onError = [this](const std::string& request, const std::string& code, const std::string&) {
    logOnce("refused " + request + ": " + code);
  };
}

void RelayManager::onJoinedLobby() {
  // Each arrival in the lobby is allowed one second look, which onCreateRoomFailed uses up.
  mLookedAgain = false;
  if (GameConsts::PLAY_MODE != PlayMode::PlayWithFriends) {
    // Stakes are no criterion: only the table type and the size.
    mClient->joinRandomRoom({{"RT", Value{tableType()}}}, GameConsts::NUM_OF_PLAYERS);
    return;
  }
  if (GameConsts::PVT_TABLE_MODE == PvtTableMode::Create) {
    mCodeAttempts = 0;
    createPrivateTable();
    return;
  }
  mClient->joinRoom(GameConsts::PVT_ROOM_CODE);
}

void RelayManager::createPrivateTable() {
  std::string code;
  if (mCodeAttempts == 0) {
    const auto [seconds, hundredths] = sCodeClock ? sCodeClock() : localSecondsAndHundredths();
    code = roomCodeAt(seconds, hundredths);
  } else {
    // The code from the clock is taken: another one at random.
    code = roomCodeAt(engine::Random::shared().range(0, 60), engine::Random::shared().range(0, 100));
  }
  // Counted before the request goes out, so a refusal finds the count above zero and the next code
  // is drawn at random instead of from the clock.
  ++mCodeAttempts;
  mRoomCode = GameConsts::PVT_ROOM_CODE = code;
  MAX_PLAYERS = GameConsts::NUM_OF_PLAYERS;
  CreateRoom(code, GameConsts::NUM_OF_PLAYERS, true);
}

// Both modes share the limit but count differently. With a limit of 3, a private table tries three
// codes in all, the clock's included, while a public one tries its plain name, looks once more,
// then tries three names with a random suffix.
void RelayManager::onCreateRoomFailed() {
  if (GameConsts::PLAY_MODE == PlayMode::PlayWithFriends) {
    // A code can collide with a table that is still open.
    if (mCodeAttempts < kPrivateCodeAttempts) {
      createPrivateTable();
      return;
    }
    reportFailure(true);
    return;
  }
  // Frames often last alike, so "CBRoom" and the frame's duration can name a
  // room that exists. Most often another player looked for a table at the
  // same moment and has just opened it: look once more, and join it.
  if (!mLookedAgain) {
    // Set before the search, because its failure handler reads the flag: it then comes back here
    // for a suffixed name instead of trying the plain one again.
    mLookedAgain = true;
    mClient->joinRandomRoom({{"RT", Value{tableType()}}}, GameConsts::NUM_OF_PLAYERS);
    return;
  }
  // Otherwise the next try adds a random number.
  if (mCodeAttempts++ < kPrivateCodeAttempts) {
    CreateRoom("CBRoom" + floatText(world().time().deltaTime()) + "-" +
                   std::to_string(engine::Random::shared().range(0, 1000000)),
               GameConsts::NUM_OF_PLAYERS, false);
    return;
  }
  reportFailure(false);
}

// Needs the lobby. The outcome arrives as an event, onJoinedRoom or onCreateRoomFailed.
void RelayManager::CreateRoom(const std::string& roomName, int maxPlayers, bool isPrivate) {
  if (!mClient || !mClient->inLobby()) {
    engine::log::warning("Error : Not inside lobby. Join lobby before creating a room");
    return;
  }
  engine::net::RoomOptions options;
  options.maxPlayers = maxPlayers;
  options.visible = true;
  options.open = true;
  options.cleanupCacheOnLeave = true;
  if (isPrivate) {
    // The table type goes under "PRT" here and under "RT" for public rooms. Random searches ask
    // for "RT", so a private table, though visible, lacks the key they match on.
    options.props = {{"PRT", Value{tableType()}}, {"Private", Value{std::string("1")}}};
    options.lobbyProps = {"PRT", "Private"};
  } else {
    options.props = {{"RT", Value{tableType()}}};
    options.lobbyProps = {"RT"};
  }
  mClient->createRoom(roomName, options);
}

// Runs for the room's creator and for the player who joins it.
void RelayManager::onJoinedRoom() {
  mClient->setNickname(game::PlayerProfile::playerName());
  mClient->setPlayerProperties({{"isRealPlayer", Value{true}}});
  // The creator is alone at this point, so a message to those present would reach nobody. The
  // buffered target lets a later arrival still learn the bet.
  send("onPublishBetAmount", RpcTarget::othersBuffered(),
       {Value{int32_t(GameConsts::PLAYER_BET_AMOUNT)}, Value{mClient->localActor()}});
  // The local player's own bet is known without a message.
  mPlayersToBetList.push_back({mClient->localActor(), GameConsts::PLAYER_BET_AMOUNT});
  if (GameConsts::PLAY_MODE == PlayMode::PlayWithFriends) {
    if (GameConsts::PVT_TABLE_MODE == PvtTableMode::Create) {
      if (mGameComp) mGameComp->onPrivateRoomCreated(mRoomCode);
    }
    MAX_PLAYERS = GameConsts::NUM_OF_PLAYERS;
    // Returning here skips the wait timer, so a private table sets no limit on how long the friend
    // may take.
    return;
  }
  if (mClient->isMasterClient()) {
    mTimer = 0;
    invokeRepeating("waitTimer", 1.0, 1.0, [this] { waitTimerTick(); });
  }
  MAX_PLAYERS = mClient->room().maxPlayers;
}

void RelayManager::onPlayerEntered() {
  // The newcomer's arrival matters to the master alone, and only once the table is full.
  if (int(mClient->players().size()) != GameConsts::NUM_OF_PLAYERS || !mClient->isMasterClient()) return;
  if (GameConsts::PLAY_MODE == PlayMode::Offline) return;
  // The timer stops first, so it cannot bring in the substitute during the two seconds before the
  // start. onWaitTimeOut then counts the players again.
  stopWaitTimer();
  invoke("onWaitTimeOut", 2.0, [this] { onWaitTimeOut(); });
}

// Ticks once a second on the master. With TIME_OUT at 10, the tenth tick gives up and the
// connection closes a second later. mIsPlayingWithAi must be set before that, since onDisconnected
// reads it to start the substitute game.
void RelayManager::waitTimerTick() {
  if (++mTimer < TIME_OUT) return;
  mIsTimeout = true;
  mIsPlayingWithAi = true;
  stopWaitTimer();
  invoke("disconnectForSubstitute", 1.0, [this] { disconnectFromRelay(); });
}

void RelayManager::stopWaitTimer() { cancelInvoke("waitTimer"); }

void RelayManager::onDisconnected(DisconnectCause cause) {
  mIsConnected = false;
  stopWaitTimer();
  // A node that does not answer, or whose connection broke, is not the one
  // the next connection goes to.
  const bool nodeGone = cause == DisconnectCause::ConnectFailed || cause == DisconnectCause::ConnectionLost ||
                        cause == DisconnectCause::ServerClosed;
  const bool otherNode = nodeGone && mClient && ServerChoice::nodeLost(mClient->nodeUrl());
  if (cause == DisconnectCause::ConnectFailed && otherNode && !mIsPlayingWithAi &&
      ++mNodeTries < ServerChoice::knownNodes()) {
    // Not connected yet: the next node at once, each known one at most once.
    invoke("connect", 0.0, [this] { connectTo(ServerChoice::url); });
    return;
  }
  if (mIsPlayingWithAi) {
    invokeFakePlay();
    return;
  }
  if (cause == DisconnectCause::ClientRequest) return;
  // Lost while this round saw the background: the player was away too long.
  if (cause == DisconnectCause::BackgroundTimeout || (mWentBackground && mGameComp && mGameComp->isGameInPlay())) {
    logOnce("disconnected after too long in the background");
    mFailed = true;
    if (mGameComp) mGameComp->onBackgroundTimeout();
    return;
  }
  reportFailure(false);
}

void RelayManager::invokeFakePlay() {
  // While the mode stays Offline, a later init() goes straight to the substitute without
  // connecting.
  GameConsts::PLAY_MODE = PlayMode::Offline;
  if (!mGameComp) return;
  mGameComp->playWithSubstitute();
  mGameComp->hideOverlay();
}

// Settles how the match starts. Without a room, or when not its master, the substitute plays; a
// full table starts the online game; a master left alone tells the others and changes over to the
// substitute.
void RelayManager::onWaitTimeOut() {
  stopWaitTimer();
  mIsWaitingForNewMatch = mIsWaitingForACK = mIsWaitingForDealACK = false;
  mIsRematchRequested = false;
  mNewGameTimer = NEW_MATCH_INTERVAL;
  const bool connected = mClient && mClient->inRoom();
  if (!connected || !mClient->isMasterClient()) {
    mIsPlayingWithAi = true;
    createGameWithDummyPlayers();
    return;
  }
  mIsConnected = true;
  // Closed and hidden before the players are counted, so that nobody new is matched into a game
  // that is starting.
  mClient->setRoomOpen(false);
  mClient->setRoomVisible(false);
  if (int(mClient->players().size()) == GameConsts::NUM_OF_PLAYERS) {
    mGameStarted = true;
    // Sent to everyone, the master included, so both sides seat their tables through
    // onWaitTimeOver.
    send("onWaitTimeOver", RpcTarget::all());
    return;
  }
  // The opponent left during the two seconds.
  mIsTimeout = true;
  mIsPlayingWithAi = true;
  send("onStartFakePlay", RpcTarget::others());
  // Pushed out now instead of at the next update(); the second before the disconnect gives the
  // message time to leave.
  mClient->flush();
  invoke("disconnectForSubstitute", 1.0, [this] { disconnectFromRelay(); });
}

void RelayManager::createGameWithDummyPlayers() {
  mIsConnected = false;
  numOfFakePlayers = 0;
  std::vector<SeatedPlayer> seats;
  for (int i = 1; i <= GameConsts::NUM_OF_PLAYERS; ++i) {
    seats.push_back({i, "xyz", 100, false});
    ++numOfFakePlayers;
  }
  mNumOfActivePlayers = GameConsts::NUM_OF_PLAYERS;
  // The table seats the computer in the other seat and deals a first deal.
  if (mGameComp) mGameComp->playWithSubstitute();
}

std::string RelayManager::substituteName() {
  return kSubstituteNames[engine::Random::shared().range(0, int(std::size(kSubstituteNames)))];
}

void RelayManager::onWaitTimeOver() {
  mGameStarted = true;
  // A new game at this table: what belonged to the last one is over.
  mRematchOpen = mIsPlayAgainSentToAll = mIsRematchRequested = false;
  mRematchAccepted.clear();
  mEarlyRematchCalls.clear();
  mRematchReqAccCount = mRematchReqDecCount = 0;
  mTimedOut.clear();
  mNextRoundDealt = false;
  if (!mClient || int(mClient->players().size()) < GameConsts::NUM_OF_PLAYERS) return;
  sLastRole = mClient->isMasterClient() ? LastRole::Master : LastRole::Other;
  if (mGameComp) mGameComp->onPrepareForPlay();
  mIsConnected = true;
  mNumOfActivePlayers = int(mClient->players().size());
  // Seated by actor number from highest to lowest, the local player first.
  std::vector<engine::net::RoomPlayer> byActor = mClient->players();
  std::sort(byActor.begin(), byActor.end(), [](const auto& a, const auto& b) { return a.actor > b.actor; });
  const auto local =
      std::find_if(byActor.begin(), byActor.end(), [this](const auto& p) { return p.actor == mClient->localActor(); });
  if (local != byActor.end()) std::rotate(byActor.begin(), local, byActor.end());
  std::vector<SeatedPlayer> seats;
  for (const auto& p : byActor) {
    SeatedPlayer seat{p.actor, p.nickname, 100, true};
    for (const PlayerToBet& b : mPlayersToBetList)
      if (b.id == p.actor) seat.bet = b.bet;
    if (auto it = p.props.find("isRealPlayer"); it != p.props.end())
      if (const bool* real = std::get_if<bool>(&it->second)) seat.isRealPlayer = *real;
    seats.push_back(seat);
  }
  if (!mGameComp) return;
  mGameComp->updateJoinedPlayers(seats);
  if (mClient->isMasterClient()) {
    mIsDealing = true;
    std::vector<Value> deck;
    for (const std::string& card : mGameComp->deckOrder()) deck.push_back(Value{card});
    send("setDeck", RpcTarget::all(), std::move(deck));
  }
}

// The remaining player's half of the changeover: the flag is set, the connection closes a second
// later, and onDisconnected then starts the substitute game.
void RelayManager::onStartFakePlay() {
  if (mGameComp) mGameComp->showGamePlayScreen();
  mIsPlayingWithAi = true;
  invoke("disconnectForSubstitute", 1.0, [this] { disconnectFromRelay(); });
}

void RelayManager::disconnectFromRelay() {
  if (!mClient || !mClient->isConnected()) return;
  leaveMatch();
  if (mClient->inRoom()) mClient->leaveRoom();
  if (mClient->inLobby()) mClient->leaveLobby();
  mClient->disconnect();
  mIsConnected = false;
}

void RelayManager::disconnect() {
  if (!mClient || !mClient->isConnected()) return;
  leaveMatch();
  if (mClient->inRoom()) mClient->leaveRoom();
  mClient->disconnect();
  mIsConnected = false;
}

}  // namespace online
