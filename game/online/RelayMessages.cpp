// The match's messages: sending them, and checking every one that arrives
// (its name, the number and types of its arguments) before it reaches the
// table. A message that does not fit changes nothing and is logged once.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "online/RelayManager.h"
#include "services/GameConsts.h"

namespace online {

using engine::net::RpcTarget;
using engine::net::Value;
using game::GameConsts;

namespace {

enum class Arg { Int, Bool, Float, Text, Player };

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
  const char* name;
  std::vector<Arg> args;
};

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

int asInt(const Value& v) { return std::get<std::int32_t>(v); }

}  // namespace

bool RelayManager::send(const std::string& method, RpcTarget target, std::vector<Value> args) {
  if (!mClient || !mClient->inRoom()) return false;
  return mClient->rpc(method, target, std::move(args));
}

void RelayManager::onRemoteCall(const engine::net::RemoteCall& call) {
  const auto& shapes = catalogue();
  const auto shape = std::find_if(shapes.begin(), shapes.end(), [&](const Shape& s) { return call.method == s.name; });
  if (shape == shapes.end()) {
    logOnce("unknown message \"" + call.method + "\"");
    return;
  }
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

void RelayManager::onMatchMessage(const engine::net::RemoteCall& call) {
  logOnce("\"" + call.method + "\" is not played yet");
}

// --- senders -------------------------------------------------------------------

void RelayManager::onAddNewCard(int32_t playerID, const std::string& card, int32_t fromWhere) {
  send("onAddNewCardToPlayer", RpcTarget::others(), {Value{playerID}, Value{card}, Value{fromWhere}});
}

void RelayManager::onCardDiscardedByPlayer(int32_t playerID, const std::string& card, bool isKnocked) {
  send("onCardDiscardedByOtherPlayer", RpcTarget::others(), {Value{playerID}, Value{card}, Value{isKnocked}});
}

void RelayManager::onPass() { send("onPassByPlayer", RpcTarget::others()); }

void RelayManager::ackTurnOver() {
  if (mClient) send("onAckTurnOver", RpcTarget::all(), {Value{mClient->localActor()}});
}

void RelayManager::onDealComplete() {
  if (mClient) send("dealACK", RpcTarget::masterClient(), {Value{engine::net::PlayerRef{mClient->localActor()}}});
}

void RelayManager::onKnockByPlayer(int32_t playerID) {
  send("onKnockByOtherPlayer", RpcTarget::others(), {Value{playerID}});
}

void RelayManager::notifyGameOver() {
  mNewGameTimer = NEW_MATCH_INTERVAL;
  send("onGameOverNotification", RpcTarget::all());
}

void RelayManager::shareCardsOnGameOver(const std::string& meldStr, bool isGin, bool isBigGin) {
  mNewGameTimer = NEW_MATCH_INTERVAL;
  send("onGameFinished", RpcTarget::others(), {Value{meldStr}, Value{isGin}, Value{isBigGin}});
}

}  // namespace online
