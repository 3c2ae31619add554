// The controller's life cycle, seating, timers, pause and table display.
#include "match/GameScene.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "match/Draggable.h"
#include "match/GameManager.h"
#include "services/GameConsts.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"

namespace match {

using game::GameConsts;
using game::PlayMode;
using localization::LKeys;

namespace {

// With a seed the generator is built from it, so shuffles repeat from run to run; without one it
// starts from the system's randomness.
rules::Random deckRandom(const std::optional<uint64_t>& seed) {
  return seed ? rules::Random(*seed) : rules::Random::fromSystem();
}

}  // namespace

// Members initialise in declaration order, whatever the order written here: mModel comes first, so
// the deck and seat references bind to a live model, and mRefs comes last, so refs.deckSeed is
// read before refs is moved from. Keep mModel declared above the references and mRefs below them.
GameScene::GameScene(GameSceneRefs refs)
    : mModel(deckRandom(refs.deckSeed)), mCardsDeck(mModel.deck()), mPlayers(mModel.seats()), mRefs(std::move(refs)) {
  // Falling back to the built-in headless view and bare factory leaves both pointers set, which is
  // why the display methods below call mView without a null check.
  mView = mRefs.view ? mRefs.view : &mHeadlessView;
  mFactory = mRefs.cardFactory ? mRefs.cardFactory : &mBareFactory;
}

GameScene::~GameScene() = default;

void GameScene::awake() {
  // The relay is looked for in three steps: the one handed in, one already on this node, then a
  // new component. Later code such as initPlayers uses mRelayMgr unchecked, so it has to be
  // settled here.
  mRelayMgr = mRefs.relay ? mRefs.relay : node().getComponent<online::RelayManager>();
  if (!mRelayMgr) mRelayMgr = &node().addComponent<online::RelayManager>();
  mRelayMgr->mGameComp = this;

  // A table built without some anchor still plays: the missing ones are made here.
  auto ensure = [this](engine::Node*& ref, const char* name) {
    // The pointer is taken by reference, so a created node is written back into mRefs, and an
    // anchor that was supplied is left alone.
    if (!ref) ref = &node().createChild(name);
  };
  ensure(mRefs.mPlayerTarget, "PlayerTarget");
  ensure(mRefs.mPlayerCardTarget, "PlayerCardTarget");
  ensure(mRefs.mLeftPlayerTarget, "LeftPlayerTarget");
  ensure(mRefs.mDiscardTarget, "DiscardTarget");
  ensure(mRefs.mDeckStack, "DeckStack");
  ensure(mRefs.mDragCardTarget, "DragCardTarget");
  if (!mRefs.mEmptyCard) {
    mRefs.mEmptyCard = &node().createChild("EmptyCard");
    mRefs.mEmptyCard->setActive(false);
  }

  // The index in mTimers is the seat number. The loop keeps supplied timers and fills gaps: with
  // an empty list, seat 0 grows the vector to size 1 and puts its new timer at index 0.
  mTimers = mRefs.mTimers;
  for (int seat = 0; seat < GameConsts::NUM_OF_PLAYERS; ++seat) {
    if (size_t(seat) < mTimers.size() && mTimers[size_t(seat)]) continue;
    if (mTimers.size() <= size_t(seat)) mTimers.resize(size_t(seat) + 1, nullptr);
    Timer& made = node().createChild("Timer " + std::to_string(seat)).addComponent<Timer>();
    mTimers[size_t(seat)] = &made;
  }
  // Timeouts arrive as a bare seat number, so each timer's id has to equal its index for
  // onPlayTimeOut to find the right seat.
  for (size_t seat = 0; seat < mTimers.size(); ++seat) mTimers[seat]->mId = int(seat);
}

void GameScene::onEnable() {
  // These events are static and shared by every table, so the handlers may hear about timers and
  // cards of another one. The tokens are kept because the lambdas capture this and must be
  // unsubscribed in onDisable.
  mTimeOutToken = Timer::onTimeOut.subscribe([this](int seat) { onPlayTimeOut(seat); });
  mDragBeginToken = Draggable::onDragBegin.subscribe([this](rules::Card* c) { onBeginDrag(c); });
  mDragToken = Draggable::onCardDrag.subscribe([this](rules::Card* c) { onCardBeingDragged(c); });
  mDragCompleteToken = Draggable::onDragComplete.subscribe([this](rules::Card* c) { onCardDragComplete(c); });
}

void GameScene::onDisable() {
  Timer::onTimeOut.unsubscribe(mTimeOutToken);
  Draggable::onDragBegin.unsubscribe(mDragBeginToken);
  Draggable::onCardDrag.unsubscribe(mDragToken);
  Draggable::onDragComplete.unsubscribe(mDragCompleteToken);
}

void GameScene::start() {
  beginGame();
  // The play statistics of this game scene; abandoned games count too.
  invoke("TriggerPlayGameAchievements", 2.0, [this] { TriggerPlayGameAchievements(); });
}

void GameScene::beginGame() {
  mModel.shuffle();
  onPlay();
}

void GameScene::onPlay() {
  // Online, this call just opens the relay; seating and dealing are left for the relay's
  // callbacks. Offline, the seats must exist before onDeal runs.
  if (GameConsts::PLAY_MODE != PlayMode::Offline) {
    initRelay();
    return;
  }
  mPlayerIndex = 0;
  initPlayers();
  onDeal(false);
}

void GameScene::initRelay() {
  LKeys waiting = LKeys::WAITINGFOROTHERS;
  if (GameConsts::PLAY_MODE == PlayMode::PlayWithFriends)
    waiting = GameConsts::PVT_TABLE_MODE == game::PvtTableMode::Create ? LKeys::CREATINGROOM : LKeys::JOININGROOM;
  showProgressOverlay(mView->localize(waiting));
  mRelayMgr->init();
}

void GameScene::setRandomBG() { mView->setBackground(engine::Random::shared().range(0, 3)); }

void GameScene::initPlayers() {
  // mPlayers refers to the model's own seats, so this empties the round model too, and pointers or
  // references to earlier seats become invalid.
  mPlayers.clear();
  mView->showProfileCanvas(true);
  for (int i = 0; i < GameConsts::NUM_OF_PLAYERS; ++i) {
    rules::Player seat;
    auto type = game::GuestType(engine::Random::shared().range(0, 2));
    seat.mName = GameConsts::getGuestName(type);
    seat.mGuestProfID = GameConsts::getGuestIcon(type);
    // Position, player ID and seat ID all start equal to the index. Lookups differ in which they
    // use: updateOtherPlayerInfo matches mID, onPlayTimeOut matches mSeatID.
    seat.mPlayerPosition = seat.mID = seat.mSeatID = i;
    seat.mIsActive = seat.mIsConnected = true;
    seat.mBetAmount = i == YOU ? GameConsts::PLAYER_BET_AMOUNT : 100;
    seat.mIsAI = i != YOU;
    seat.mProfile = mView->seatView(i);
    if (Timer* t = timer(i)) t->isFakePlayer = mRelayMgr->mIsPlayingWithAi;
    mPlayers.push_back(std::move(seat));
    // Set after push_back, when the model already has the seat. Computer seats are evaluated as
    // Grouped and the local hand as Arranged; under autoplay seat 0 counts as a computer seat and
    // is Grouped as well.
    mModel.setEvaluation(i, isComputerSeat(i) ? rules::EvalMode::Grouped : rules::EvalMode::Arranged);
  }
  // Online, the guest names and icons picked above stay for now, and the profile and level caption
  // steps below are skipped.
  if (GameConsts::PLAY_MODE != PlayMode::Offline) {
    showKnockSum(false);
    return;
  }
  updateLocalPlayerProfile();
  // Starts at 1 because updateLocalPlayerProfile has just filled seat 0.
  for (size_t i = 1; i < mPlayers.size(); ++i) {
    rules::Player& seat = mPlayers[i];
    updateOtherPlayerInfo(seat.mID, seat.mName, std::to_string(seat.mGuestProfID), seat.mBetAmount, "");
  }
  // Against the computer the player sees which level it plays at; the
  // substitute of an online table keeps the look of the person it stands in for.
  if (mRelayMgr->mIsPlayingWithAi) return;
  const bool expert = game::PlayerPreference::computerLevel() == rules::ComputerLevel::Expert;
  mView->showSeatCaption(LEFT, expert ? LKeys::EXPERT : LKeys::CLASSIC);
}

void GameScene::updateLocalPlayerProfile() {
  if (mPlayers.empty()) return;
  mPlayers[YOU].mName = game::PlayerProfile::playerName();
  // The room learns the avatar the player chose, not the seat's guest one.
  if (game::PlayerPreference::store()) mPlayers[YOU].mGuestProfID = game::PlayerPreference::avatarIndex();
  mPlayers[YOU].updateProfileInfo();
  // The seat is looked up again when the half second is over, since initPlayers may have rebuilt
  // the list meanwhile and a reference captured now would dangle.
  invoke("invokeProfileDelayed", 0.5, [this] {
    if (mPlayers.empty()) return;
    const rules::Player& you = mPlayers[YOU];
    mRelayMgr->invokeProfileDelayed(you.mName, std::to_string(you.mGuestProfID), you.mBetAmount);
  });
}

void GameScene::updateOtherPlayerInfo(int32_t playerID, const std::string& name, const std::string& avatarUrl,
                                      int32_t betAmount, const std::string& backendid) {
  for (rules::Player& seat : mPlayers) {
    // The first seat with this ID takes the data; an unknown ID changes nothing.
    if (seat.mID != playerID) continue;
    seat.updateProfileInfo(name, backendid, avatarUrl, betAmount, false);
    return;
  }
}

void GameScene::updateProfiles() {
  for (rules::Player& seat : mPlayers) seat.enableProfiles();
}

// --- timers and pause --------------------------------------------------------

Timer* GameScene::timer(int seat) const {
  // The sign is tested before the cast, because -1 turned into size_t would be a huge index.
  // Callers treat null as a seat without a timer.
  if (seat < 0 || size_t(seat) >= mTimers.size()) return nullptr;
  return mTimers[size_t(seat)];
}

namespace {
bool timersRun(const online::RelayManager& relay) {
  // False in just one case, an offline game with no substitute: there, turns have no time limit.
  return GameConsts::PLAY_MODE != PlayMode::Offline || relay.mIsPlayingWithAi;
}
}  // namespace

void GameScene::startTimer(int playerIndex) {
  if (!timersRun(*mRelayMgr)) return;
  // After a return from the background a local timer would begin again from zero. The master is
  // asked for the elapsed time instead and nothing starts here; the overload taking `elapsed`
  // continues the turn.
  if (mWasPaused && !mPlayers.empty()) {
    // The master knows how much of this turn has gone meanwhile.
    mRelayMgr->askRemTimeFromMaster(mPlayers[YOU].mID);
    return;
  }
  if (Timer* t = timer(playerIndex)) t->startTimer();
}

void GameScene::stopTimerForOthers(int curIndex) {
  if (!timersRun(*mRelayMgr)) return;
  for (int seat = 0; seat < GameConsts::NUM_OF_PLAYERS; ++seat)
    if (seat != curIndex)
      if (Timer* t = timer(seat)) t->stopTimer();
}

// Unlike stopTimerForOthers this doesn't ask timersRun, so it stops the timers in any play mode.
void GameScene::stopTimers() {
  for (int seat = 0; seat < GameConsts::NUM_OF_PLAYERS; ++seat)
    if (Timer* t = timer(seat)) t->stopTimer();
}

void GameScene::onPlayTimeOut(int seatId) {
  rules::Player* expired = nullptr;
  for (rules::Player& seat : mPlayers)
    if (seat.mSeatID == seatId) expired = &seat;
  if (!expired) return;
  // Another table's timer with the same seat number is none of this one's.
  Timer* own = timer(seatId);
  // Timer events are shared between tables, so a matching seat number is not enough: this table's
  // own timer must have expired too.
  if (!own || !own->hasExpired()) return;
  // Capturing the seat pointer is fine because the lambda runs only within this call; the delayed
  // call at the end copies the player ID instead.
  auto ownTimeout = [this, expired] {
    // The game is lost with the turn: nothing that comes later pays it.
    mGameSettled = true;
    hideTurnIndicator();
    stopTimers();
    mIsMyTurn = false;
    expired->mIsConnected = false;
    showMatchEnd(mView->localize(LKeys::TIMEOUT), mView->localize(LKeys::TIMEOUTMSG));
  };
  if (mRelayMgr->mIsPlayingWithAi) {
    // The substitute's own timer has no effect.
    if (seatId == YOU) {
      // The game is marked settled before the relay disconnects, so isGameInPlay no longer depends
      // on how the disconnection is handled.
      ownTimeout();
      mRelayMgr->disconnectFromRelay();
    }
    return;
  }
  own->stopTimer();
  expired->mIsConnected = false;
  if (seatId == YOU) {
    ownTimeout();
    // The master decides; this table leaves once it has, or soon after.
    mRelayMgr->onOwnTimeout();
    return;
  }
  const int32_t playerID = expired->mID;
  // The connection is tested now, not when the delay ends. The one second wait comes before this
  // table reports the other player's timeout.
  if (mRelayMgr->isConnected()) invoke("delayedTimeout", 1.0, [this, playerID] { mRelayMgr->onTimeOut(playerID); });
}

void GameScene::onApplicationPause(bool paused) {
  // A game against the substitute returns before mWasPaused is set, so its startTimer keeps using
  // the local timer and never asks a master.
  if (mRelayMgr && mRelayMgr->mIsPlayingWithAi) return;
  // Resuming does not clear the flag here: it has to outlast the pause so that the next startTimer
  // asks the master for the time.
  if (paused) mWasPaused = true;
  if (mRelayMgr && mRelayMgr->isConnected() && !mPlayers.empty()) mRelayMgr->onPlayerPause(mPlayers[YOU].mID, paused);
}

// --- table display -----------------------------------------------------------

void GameScene::updateRound() { mView->updateRound(mRound); }

void GameScene::updatePoints() {
  // Reads seats 0 and 1, so nothing is shown until both are seated.
  if (mPlayers.size() < 2) return;
  mView->updatePoints(mPlayers[YOU].getTotalPoints(), mPlayers[LEFT].getTotalPoints());
}

void GameScene::updateCardCount() { mView->setStockCountText(std::to_string(mCardsDeck.getCount())); }

void GameScene::updateDeadwoodSum(int sum) { mView->setDeadwoodSum(sum); }

void GameScene::localDeadwoodRefresh() {
  if (mPlayers.empty()) return;
  rules::Player& you = mPlayers[YOU];
  // updateMelds must come before the tinting, which colours the melds of the seat's last
  // evaluation; the other way round, the tints would lag one change behind the hand.
  updateDeadwoodSum(you.updateMelds());
  // The melds light up as the player lays them out.
  mLooks.tintMelds(you, true, true);
}

void GameScene::showPass(bool val) { mView->showPassButton(val); }

void GameScene::showDeckGlowAnimation(bool val) {
  // Nothing to draw from an exhausted stock.
  if (val && mCardsDeck.isEmpty()) return;
  mView->showDeckGlow(val);
}

void GameScene::showDiscardPileGlowAnimation(bool val) {
  // The glow may come on when the player has taken a card and can throw one, or when the pile has
  // a card to take. Switching it on reads seat YOU, so the seats must exist; switching it off
  // always goes through.
  if (val && !(mPlayers[YOU].mIsCardTaken || !mDiscardPile.empty())) return;
  mView->showDiscardPileGlow(val);
}

void GameScene::enableTurnIndicator(int curPlayerIndex) { mView->showTurnIndicator(curPlayerIndex); }
// -1 matches no seat, which turns the indicator off.
void GameScene::hideTurnIndicator() { mView->showTurnIndicator(-1); }
void GameScene::showProgressOverlay(const std::string& msg) { mView->showProgressOverlay(msg); }
void GameScene::hideOverlay() { mView->hideOverlay(); }
void GameScene::showToast(const std::string& msg) { mView->showToast(msg, 2.0f); }
void GameScene::playSfx(game::AudioClips clip) { mView->playSound(clip, false); }

int GameScene::getCollectiveBetAmount() const {
  // Sums the stakes of all seats: with two seated, a local bet of 500 and the other seat's
  // starting 100 make 600. No seats give 0.
  int pot = 0;
  for (const rules::Player& seat : mPlayers) pot += seat.mBetAmount;
  return pot;
}

// --- cards -------------------------------------------------------------------

engine::Node* GameScene::nodeOf(const rules::Card* card) const {
  // Null means either that the card never got a node or that its node is gone, so callers must
  // check.
  auto it = mCardNodes.find(card);
  return it == mCardNodes.end() ? nullptr : it->second.get();
}

void GameScene::destroyAllCards() {
  // Nodes already gone are skipped. The map is cleared after the loop, as erasing during it would
  // upset the iteration, and the looks go too because they hold raw pointers to card views. The
  // cards themselves belong to the round model and stay.
  for (auto& [card, ref] : mCardNodes) {
    engine::Node* cardNode = ref.get();
    if (!cardNode) continue;
    // Pending moves must not land on a card that is gone.
    tweens().cancel(cardNode);
    cardNode->destroy();
  }
  mLooks.clear();
  mCardNodes.clear();
}

}  // namespace match
