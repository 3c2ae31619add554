// The match's messages: sending them, and checking every one that arrives
// (its name, the number and types of its arguments) before it reaches the
// table. A message that does not fit changes nothing and is logged once.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "online/RelayManager.h"
#include "rules/CardString.h"
#include "services/GameConsts.h"

namespace online {

using engine::net::RpcTarget;
using engine::net::Value;
using game::GameConsts;

namespace {

// Kinds of argument a message may carry. Player stands for a PlayerRef, which holds an actor
// number but is a different type on the wire side from a plain Int, so the two cannot replace each
// other in a shape.
enum class Arg { Int, Bool, Float, Text, Player };

// Tests which alternative the variant holds and converts nothing: an int32 sent where a Float is
// listed does not fit, even if its number would. The final return covers a kind outside the
// enumerators.
bool fits(const Value& value, Arg kind) {
  switch (kind) {
    case Arg::Int: return std::holds_alternative<std::int32_t>(value);
    case Arg::Bool: return std::holds_alternative<bool>(value);
    case Arg::Float: return std::holds_alternative<float>(value);
    case Arg::Text: return std::holds_alternative<std::string>(value);
    case Arg::Player: return std::holds_alternative<engine::net::PlayerRef>(value);
  }
  return false;
}

// Every message of the catalogue and its arguments; the two decks are 52 texts.
struct Shape {
  // Compared with the incoming method name as a whole, so the spelling has to match the sender's
  // exactly, odd ones such as "onRecvRemaininTime" included.
  const char* name;
  std::vector<Arg> args;
};

// The table is built on the first call and shared from then on. It is the gate for all incoming
// messages: a new message needs a row here as well as a branch in a handler, or onRemoteCall drops
// it as unknown. The order of the kinds must match the order of the values in the matching send
// call.
const std::vector<Shape>& catalogue() {
  static const std::vector<Shape> shapes = {
      {"onPublishBetAmount", {Arg::Int, Arg::Int}},
      {"onWaitTimeOver", {}},
      {"onStartFakePlay", {}},
      {"onProfileInfoUpdate", {Arg::Int, Arg::Text, Arg::Text, Arg::Int, Arg::Text}},
      {"setDeck", std::vector<Arg>(52, Arg::Text)},
      {"dealACK", {Arg::Player}},
      {"setNextPlayerTurn", {Arg::Int}},
      {"onAddNewCardToPlayer", {Arg::Int, Arg::Text, Arg::Int}},
      {"onCardDiscardedByOtherPlayer", {Arg::Int, Arg::Text, Arg::Bool}},
      {"onAckTurnOver", {Arg::Int}},
      {"onPassByPlayer", {}},
      {"onKnockByOtherPlayer", {Arg::Int}},
      {"onGameOverNotification", {}},
      {"onGameFinished", {Arg::Text, Arg::Bool, Arg::Bool}},
      {"isOpponentActive", {}},
      {"onOpponentActive", {}},
      {"setDeckForNextRound", std::vector<Arg>(52, Arg::Text)},
      {"stopTimer", {Arg::Int}},
      {"onTimeOutForYou", {}},
      {"getRemainingTime", {Arg::Int}},
      {"onRecvRemaininTime", {Arg::Float, Arg::Int, Arg::Int}},
      {"onOtherPlayerPaused", {Arg::Int, Arg::Bool}},
      {"onPublishChatMessage", {Arg::Text, Arg::Text}},
      {"onRequestOthersForRematch", {Arg::Int, Arg::Text}},
      {"onAcceptRematchReq", {}},
      {"onPlayAgain", {Arg::Int, Arg::Text}},
      {"updateAccDecCount", {Arg::Int, Arg::Int}},
      {"onDeclineRematchReq", {}},
      {"updateRoomPlayers", {Arg::Int}},
  };
  return shapes;
}

// std::get throws when the variant holds another type, so this may only be used on arguments that
// fits has already accepted as Int.
int asInt(const Value& v) { return std::get<std::int32_t>(v); }

}  // namespace

// Outside a room nothing is sent and the result is false. The senders further down ignore that
// result, which lets the table report its moves without asking first whether a room exists.
bool RelayManager::send(const std::string& method, RpcTarget target, std::vector<Value> args) {
  if (!mClient || !mClient->inRoom()) return false;
  return mClient->rpc(method, target, std::move(args));
}

// Checks run from cheap to specific: known name, argument count, argument types, then who sent it.
// Bets and the two start messages are settled here because they do not need a table; everything
// else goes on to onMatchMessage, which relies on these checks and reads its arguments without
// testing them again.
void RelayManager::onRemoteCall(const engine::net::RemoteCall& call) {
  if (sArrivalProbe) sArrivalProbe(call);
  const auto& shapes = catalogue();
  const auto shape = std::find_if(shapes.begin(), shapes.end(), [&](const Shape& s) { return call.method == s.name; });
  if (shape == shapes.end()) {
    logOnce("unknown message \"" + call.method + "\"");
    return;
  }
  // The count is compared first, so the loop never indexes past the shape's list, and it stops at
  // the first argument that does not fit.
  bool ok = call.args.size() == shape->args.size();
  for (size_t i = 0; ok && i < call.args.size(); ++i) ok = fits(call.args[i], shape->args[i]);
  if (!ok) {
    logOnce("\"" + call.method + "\" with arguments of the wrong number or type");
    return;
  }
  const std::string& m = call.method;
  if (m == "onPublishBetAmount") {
    // A bet is about its sender only.
    if (asInt(call.args[1]) != call.sender) {
      logOnce("\"onPublishBetAmount\" for another player");
      return;
    }
    // One entry per player: a repeated bet overwrites the earlier one. Arguments (100, 2) from
    // actor 2 add {id 2, bet 100}; a later (200, 2) turns that same entry into bet 200.
    auto known = std::find_if(mPlayersToBetList.begin(), mPlayersToBetList.end(),
                              [&](const PlayerToBet& b) { return b.id == call.sender; });
    if (known == mPlayersToBetList.end())
      mPlayersToBetList.push_back({call.sender, asInt(call.args[0])});
    else
      known->bet = asInt(call.args[0]);
    return;
  }
  if (m == "onWaitTimeOver") {
    // Only the master starts a match.
    if (call.sender != mClient->masterActor()) {
      logOnce("\"onWaitTimeOver\" from a player who is not the master");
      return;
    }
    onWaitTimeOver();
    return;
  }
  if (m == "onStartFakePlay") {
    // Once a game has started, even the master can no longer turn the table into one with a
    // substitute.
    if (call.sender != mClient->masterActor() || mGameStarted) {
      logOnce("\"onStartFakePlay\" out of place");
      return;
    }
    onStartFakePlay();
    return;
  }
  // The match's moves reach the table with the round protocol.
  onMatchMessage(call);
}

// Without a table, or with one that reports no seats, nobody is seated, so messages that need a
// seated sender are refused.
bool RelayManager::isSeated(int32_t actor) const {
  if (!mGameComp) return false;
  const std::vector<int32_t> ids = mGameComp->seatIds();
  return std::find(ids.begin(), ids.end(), actor) != ids.end();
}

// Works on a sorted copy, because sorting puts equal texts side by side and a single adjacent_find
// then reveals any duplicate. The caller's deck order, which is the order of the stock, stays
// untouched.
bool RelayManager::isFullDeck(const std::vector<std::string>& cards) {
  if (cards.size() != 52) return false;
  std::vector<std::string> sorted = cards;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
  return std::all_of(sorted.begin(), sorted.end(), [](const std::string& c) { return rules::isCardString(c); });
}

// Each '*' counts as one card. Ten of them, all before the last "|", give gin; eleven give gin and
// big gin. A single '*' after the last "|" is deadwood and clears both flags, and a text without
// any "|" is deadwood throughout.
RelayManager::HandTextFlags RelayManager::flagsOfHandText(const std::string& text) {
  // The melds each end with "|"; what follows the last one is the deadwood.
  const auto lastBar = text.rfind('|');
  const std::string deadwood = lastBar == std::string::npos ? text : text.substr(lastBar + 1);
  const auto cards = size_t(std::count(text.begin(), text.end(), '*'));
  HandTextFlags flags;
  // The minimum of ten keeps an empty or shortened text, which has no deadwood either, from
  // passing as gin.
  flags.gin = deadwood.find('*') == std::string::npos && cards >= 10;
  flags.bigGin = flags.gin && cards == 11;
  return flags;
}

// Takes the messages that onRemoteCall did not settle, with their types already checked. Each
// branch first establishes that the sender may say this (the master, a seated player, or the
// player the message is about) and only then changes state or calls the table.
void RelayManager::onMatchMessage(const engine::net::RemoteCall& call) {
  const std::string& m = call.method;
  const int32_t sender = call.sender;
  // Compared with the master at the moment of arrival, so after the role has moved, a message from
  // the former master no longer passes.
  const bool fromMaster = mClient && sender == mClient->masterActor();
  // Returns nothing, so "return refuse(...)" logs and leaves the handler in one statement.
  auto refuse = [this, &m](const char* why) { logOnce("\"" + m + "\" " + why); };
  if (!mGameComp) return;

  if (m == "onProfileInfoUpdate") {
    if (asInt(call.args[0]) != sender || !isSeated(sender)) return refuse("about a player who did not send it");
    mGameComp->updateOtherPlayerInfo(sender, std::get<std::string>(call.args[1]), std::get<std::string>(call.args[2]),
                                     asInt(call.args[3]), std::get<std::string>(call.args[4]));
    return;
  }
  if (m == "setDeck") {
    if (!fromMaster) return refuse("from a player who is not the master");
    // The catalogue only proves 52 texts; whether they are distinct, valid cards is decided by
    // isFullDeck, before any flag changes.
    std::vector<std::string> cards;
    for (const Value& v : call.args) cards.push_back(std::get<std::string>(v));
    if (!isFullDeck(cards)) return refuse("with a deck that is not 52 distinct cards");
    if (!mIsConnected) return refuse("before the match started");
    // The flag is set and the list emptied before the table deals, because onDealAckFrom turns
    // away an acknowledgement when no deal is awaited, and an actor left from the previous deal
    // would count as a repeat.
    mIsDealing = mIsWaitingForDealACK = true;
    mDealAcks.clear();
    mWentBackground = false;
    mClient->setBackgroundTimeout(std::chrono::seconds(BACKGROUND_TIMEOUT));
    mGameComp->updateDeck(cards);
    return;
  }
  if (m == "dealACK") {
    const int32_t actor = std::get<engine::net::PlayerRef>(call.args[0]).actor;
    if (actor != sender || !isSeated(actor)) return refuse("for a player who did not send it");
    onDealAckFrom(actor);
    return;
  }
  if (m == "setNextPlayerTurn") {
    if (!fromMaster) return refuse("from a player who is not the master");
    if (!isSeated(asInt(call.args[0]))) return refuse("for a player no seat holds");
    // Acknowledgements of the finished turn must not count towards the one that starts now.
    mTurnAcks.clear();
    mIsDealing = false;
    // As the table's own mark, the background is forgotten at a turn change.
    mWentBackground = false;
    mGameComp->setTurn(asInt(call.args[0]));
    return;
  }
  // The moves: each is about its sender, and the round checks it.
  if (m == "onAddNewCardToPlayer" || m == "onCardDiscardedByOtherPlayer" || m == "onKnockByOtherPlayer" ||
      m == "onAckTurnOver") {
    if (asInt(call.args[0]) != sender || !isSeated(sender)) return refuse("about a player who did not send it");
  }
  if (m == "onAddNewCardToPlayer") {
    mGameComp->onAddNewCardToPlayer(sender, std::get<std::string>(call.args[1]), asInt(call.args[2]));
    return;
  }
  if (m == "onCardDiscardedByOtherPlayer") {
    mGameComp->dropACard(sender, std::get<std::string>(call.args[1]));
    return;
  }
  if (m == "onKnockByOtherPlayer") {
    // Only an accepted knock rewinds the next-round countdown; a refused one leaves it as it was.
    if (mGameComp->onKnockByPlayer(sender)) mNewGameTimer = NEW_MATCH_INTERVAL;
    return;
  }
  if (m == "onPassByPlayer") {
    // This message has no arguments, so the sender is the only thing that tells whose pass it is.
    if (!isSeated(sender)) return refuse("from a player no seat holds");
    // A refused pass is not acknowledged either.
    if (mGameComp->onPassByOpponent()) invoke("ackAfterPass", 0.5, [this] { ackTurnOver(); });
    return;
  }
  if (m == "onAckTurnOver") {
    onAckTurnOverFrom(sender);
    return;
  }
  if (m == "onGameOverNotification") {
    if (!isSeated(sender)) return refuse("from a player no seat holds");
    // While this mark is set, startNewGameNotice returns at once. It is cleared before the table
    // handles the round's end, so that the coming countdown can run.
    mNextRoundDealt = false;
    mGameComp->onGameCompleted();
    return;
  }
  if (m == "onGameFinished") {
    // A client's own hand must not come back to it as the opponent's, hence the local actor is
    // ruled out as well as players without a seat.
    if (sender == (mClient ? mClient->localActor() : 0) || !isSeated(sender))
      return refuse("from a player no other seat holds");
    // A flag counts only when the hand text bears it out.
    const std::string& text = std::get<std::string>(call.args[0]);
    // The sender's claim and the text must agree: gin claimed with a card left as deadwood arrives
    // at the table as false, and gin that was not claimed is not added.
    const HandTextFlags borne = flagsOfHandText(text);
    mGameComp->onGameOver(text, std::get<bool>(call.args[1]) && borne.gin,
                          std::get<bool>(call.args[2]) && borne.bigGin);
    return;
  }
  if (m == "isOpponentActive") {
    // The master's question from startNewMatch. The table is cleared before the answer goes out,
    // because the answer is what sets off the next deck.
    if (!fromMaster || !mIsConnected) return refuse("out of place");
    mGameComp->resetForNewRound();
    mGameComp->showGamePlayScreen();
    send("onOpponentActive", RpcTarget::masterClient());
    return;
  }
  if (m == "onOpponentActive") {
    // Only the master deals, and only for a seated opponent; one second later onStartNextRound
    // sends the new deck.
    if (!mClient->isMasterClient() || !isSeated(sender)) return refuse("out of place");
    invoke("onStartNextRound", 1.0, [this] { onStartNextRound(); });
    return;
  }
  if (m == "setDeckForNextRound") {
    if (!fromMaster) return refuse("from a player who is not the master");
    std::vector<std::string> cards;
    for (const Value& v : call.args) cards.push_back(std::get<std::string>(v));
    if (!isFullDeck(cards)) return refuse("with a deck that is not 52 distinct cards");
    if (!mIsConnected) return refuse("before the match started");
    // The countdown of the round before ends here, whichever table was faster.
    mNextRoundDealt = true;
    // Both pending calls belong to the previous round. Left running, the countdown could reach
    // startNewMatch, which clears the table and would wipe out the round being dealt below.
    stopNewGameNotice();
    cancelInvoke("startNewMatch");
    mIsWaitingForNewMatch = false;
    mIsDealing = mIsWaitingForDealACK = true;
    mDealAcks.clear();
    mWentBackground = false;
    mClient->setBackgroundTimeout(std::chrono::seconds(BACKGROUND_TIMEOUT));
    mGameComp->updateNextRoundDeck(cards);
    return;
  }
  // A message can fit the catalogue and still find no handler; it is then logged like any other
  // refusal.
  if (onLaterMessage(call)) return;
  refuse("is not acted on by this version");
}

// Only the master counts deal acknowledgements. Once the count is complete, setTurn ends the wait,
// so later ones are refused.
void RelayManager::onDealAckFrom(int32_t actor) {
  if (!mClient || !mClient->isMasterClient()) return;
  if (!mIsWaitingForDealACK || std::find(mDealAcks.begin(), mDealAcks.end(), actor) != mDealAcks.end()) {
    logOnce("\"dealACK\" repeated or out of place");
    return;
  }
  mDealAcks.push_back(actor);
  if (!mIsConnected) return;
  if (mGameComp) mGameComp->hideOverlay();
  // Substitutes send no acknowledgement and are added to the count. With two active players and no
  // substitute, the first answer gives 1 and waits, the second gives 2 and opens the round; with
  // one substitute, the first answer is enough.
  if (int(mDealAcks.size()) + numOfFakePlayers != mNumOfActivePlayers) return;
  mIsWaitingForACK = false;
  setTurn();
}

// Without a connection there is nobody to wait for, so the turn moves on at once and the actor
// number is not looked at.
void RelayManager::onAckTurnOverFrom(int32_t actor) {
  if (!mIsConnected) {
    setTurn();
    return;
  }
  mIsWaitingForACK = true;
  // After a knock or an exhausted stock no turn follows; one player counts once.
  if ((mGameComp && mGameComp->isRoundEnding()) ||
      std::find(mTurnAcks.begin(), mTurnAcks.end(), actor) != mTurnAcks.end()) {
    logOnce("\"onAckTurnOver\" repeated or after the round's end");
    return;
  }
  // Every table keeps the count, so that a player who becomes the master
  // in the middle of a turn knows what the last one had counted.
  mTurnAcks.push_back(actor);
  if (!mClient->isMasterClient()) return;
  // The count in the name gives each acknowledgement its own timed call. With two needed,
  // "invokeTurnOver1" may already find both if they came within 0.2 s; setTurn then empties the
  // list, and "invokeTurnOver2" finds too few and does nothing, so the turn moves once.
  invoke("invokeTurnOver" + std::to_string(mTurnAcks.size()), 0.2, [this] { invokeTurnOver(); });
}

// Role and count are tested again because either may have changed during the delay.
void RelayManager::invokeTurnOver() {
  if (mClient && mClient->isMasterClient() && int(mTurnAcks.size()) >= GameConsts::NUM_OF_PLAYERS) setTurn();
}

// Actor numbers may have gaps, so it counts upwards and wraps to 1 after the highest seated one.
// With seats 2 and 5, the player after 2 is found through 3 and 4 as 5, and after 5 the search
// tries 1 and returns 2. A player alone at the table gets its own number back.
int32_t RelayManager::getNextPlayer(int32_t playerId) const {
  if (!mGameComp) return 0;
  const std::vector<int32_t> ids = mGameComp->seatIds();
  if (ids.empty()) return 0;
  const int32_t highest = *std::max_element(ids.begin(), ids.end());
  int32_t candidate = playerId;
  for (int32_t tried = 0; tried < highest; ++tried) {
    candidate = candidate + 1 > highest ? 1 : candidate + 1;
    if (std::find(ids.begin(), ids.end(), candidate) != ids.end()) return candidate;
  }
  return 0;
}

// Does not check the master role itself: onDealAckFrom and invokeTurnOver do so before calling.
// The acknowledgements and waiting flags are reset even when no turn can follow.
void RelayManager::setTurn() {
  mTurnAcks.clear();
  mIsWaitingForACK = mIsWaitingForDealACK = mIsDealing = false;
  if (!mGameComp) return;
  const std::vector<int32_t> ids = mGameComp->seatIds();
  if (ids.size() < 2) return;
  const int current = mGameComp->currentSeat();
  if (current < 0) {
    // Round 1 opens with the lower actor number, round 2 with the higher, whoever is the master.
    std::vector<int32_t> sorted(ids.begin(), ids.begin() + 2);
    std::sort(sorted.begin(), sorted.end());
    // With seats 4 and 2, sorted to 2 and 4, actor 2 opens rounds 1 and 3 and actor 4 opens round
    // 2.
    const int32_t first = mGameComp->roundNumber() % 2 == 1 ? sorted[0] : sorted[1];
    // The opening turn goes out half a second later, while later turns are sent at once. The
    // number is captured by value because the lambda outlives this call.
    invoke("setNextPlayerTurn", 0.5, [this, first] { send("setNextPlayerTurn", RpcTarget::all(), {Value{first}}); });
    return;
  }
  const int32_t next = getNextPlayer(ids[size_t(current)]);
  if (next == 0) return;
  send("setNextPlayerTurn", RpcTarget::all(), {Value{next}});
}

// The first value has to be the local actor number, since receivers refuse a profile whose number
// differs from its sender.
void RelayManager::invokeProfileDelayed(const std::string& name, const std::string& avatar, int32_t bet) {
  if (!mIsConnected || !mClient) return;
  send("onProfileInfoUpdate", RpcTarget::othersBuffered(),
       {Value{mClient->localActor()}, Value{name}, Value{avatar}, Value{bet}, Value{std::string()}});
}

// --- senders -------------------------------------------------------------------

void RelayManager::onAddNewCard(int32_t playerID, const std::string& card, int32_t fromWhere) {
  // Receivers drop a move whose playerID is not the sender's own actor number, so callers must
  // pass the local player here; the same holds for the discard and the knock below.
  send("onAddNewCardToPlayer", RpcTarget::others(), {Value{playerID}, Value{card}, Value{fromWhere}});
}

void RelayManager::onCardDiscardedByPlayer(int32_t playerID, const std::string& card, bool isKnocked) {
  send("onCardDiscardedByOtherPlayer", RpcTarget::others(), {Value{playerID}, Value{card}, Value{isKnocked}});
}

void RelayManager::onPass() { send("onPassByPlayer", RpcTarget::others()); }

// Offline the acknowledgement skips the network and goes straight to the handler, where the 0 is a
// mere placeholder.
void RelayManager::ackTurnOver() {
  if (!mIsConnected || !mClient) {
    onAckTurnOverFrom(0);
    return;
  }
  send("onAckTurnOver", RpcTarget::all(), {Value{mClient->localActor()}});
}

// Goes to the master alone, since no other client counts deals.
void RelayManager::onDealComplete() {
  if (mIsConnected && mClient)
    send("dealACK", RpcTarget::masterClient(), {Value{engine::net::PlayerRef{mClient->localActor()}}});
}

void RelayManager::onKnockByPlayer(int32_t playerID) {
  send("onKnockByOtherPlayer", RpcTarget::others(), {Value{playerID}});
}

// The countdown is rewound before the announcement, so the next one starts from the full interval
// and not from what an earlier one left.
void RelayManager::notifyGameOver() {
  mNewGameTimer = NEW_MATCH_INTERVAL;
  send("onGameOverNotification", RpcTarget::all());
}

// The receiver recounts the hand from meldStr, so every meld in it must end with "|" and any
// deadwood must follow the last one, or true flags are lost on arrival.
void RelayManager::shareCardsOnGameOver(const std::string& meldStr, bool isGin, bool isBigGin) {
  mNewGameTimer = NEW_MATCH_INTERVAL;
  send("onGameFinished", RpcTarget::others(), {Value{meldStr}, Value{isGin}, Value{isBigGin}});
}

}  // namespace online
