#pragma once
// The match controller: one component on the game scene's table. It seats
// the local player and the computer, deals, runs the turns, lets the
// computer play, ends rounds by a knock or an exhausted stock and hands the
// result over, round after round, until a game is won. Card moves are real
// node tweens whose completions carry the flow on; every rule decision is
// the rules engine's. What the player sees besides the card nodes goes
// through MatchView.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "match/CardLook.h"
#include "match/CardNodeFactory.h"
#include "match/MatchView.h"
#include "match/Timer.h"
#include "online/RelayManager.h"
#include "online/RelayMatch.h"
#include "rules/Deck.h"
#include "rules/Player.h"
#include "rules/Round.h"
#include "rules/RoundScoring.h"

namespace match {

// The scene objects and services the scene builder hands to the controller.
struct GameSceneRefs {
  engine::Node* mPlayerTarget = nullptr;      // the local hand's anchor
  engine::Node* mPlayerCardTarget = nullptr;  // holds the hand's cards, in hand order
  engine::Node* mLeftPlayerTarget = nullptr;  // the opponent's cards fly here
  engine::Node* mDiscardTarget = nullptr;     // the discard pile
  engine::Node* mDeckStack = nullptr;         // the stock; new cards appear on it
  engine::Node* mDragCardTarget = nullptr;    // the layer above the hand while dragging
  engine::Node* mEmptyCard = nullptr;         // the placeholder slot while dragging
  std::vector<Timer*> mTimers;                // index = seat; made on the table when empty
  MatchView* view = nullptr;                  // a headless view when none
  CardNodeFactory* cardFactory = nullptr;     // bare nodes when none
  online::RelayManager* relay = nullptr;      // found on the table's node when none

  // The computer plays seat 0 too (headless autoplay).
  bool autoplay = false;
  // Shuffles and guest picks repeat for a seed; the system's otherwise.
  std::optional<uint64_t> deckSeed;
  // The backend manager's presence, which online games need for payouts.
  std::function<bool()> backendManagerExists = [] { return false; };
  // The backend's statistic submission; nothing happens without one.
  std::function<void(const std::string& name, int value)> submitStatistic = [](const std::string&, int) {};
};

// How a round ended and was scored: the round model's outcome.
using RoundOutcome = rules::RoundOutcome;

class GameScene : public engine::Component, public online::RelayMatch {
 public:
  static constexpr int NUM_OF_CARDS = 10;
  static constexpr int YOU = 0;
  static constexpr int LEFT = 1;
  static constexpr int RIGHT = 2;
  static inline float CARD_DISTANCE = 60.0f;
  static constexpr float SELECTED_RISE = 16.5f;

  explicit GameScene(GameSceneRefs refs);
  ~GameScene() override;

  // --- state: the round model, and names for its parts
 private:
  rules::Round mModel;

 public:
  rules::Deck& mCardsDeck;
  std::vector<rules::Player>& mPlayers;
  // The pile as the table shows it, bottom first: a thrown card joins it
  // when it lands, a moment after the round took it.
  rules::CardList mDiscardPile;
  int mPlayerIndex = -1;
  int mRound = 0;
  bool mDealing = false;
  bool mIsMyTurn = false;
  bool mWasPaused = false;
  bool mIsGameOver = false;
  bool mCanTakeDiscardCard = false;
  bool isDragHandled = false;
  bool isShowingRematchDlg = false;
  rules::Card* mDraggingCard = nullptr;
  int newSiblingIndex = 0;
  int childCount = 0;

  // Raised when a round has ended and, for a knock, been scored.
  engine::Event<const RoundOutcome&> roundFinished;
  // Raised once a game is over and settled, with the winner's seat.
  engine::Event<int> gameFinished;
  // Every coin movement of this table's games: the stake (negative), a
  // refund, a pot won.
  engine::Event<int> coinsMoved;

  // --- start and seating
  void beginGame();
  void onPlay();
  void initPlayers();
  void initRelay();
  void setRandomBG();
  void updateLocalPlayerProfile();
  void updateOtherPlayerInfo(int32_t playerID, const std::string& name, const std::string& avatarUrl, int32_t betAmount,
                             const std::string& backendid) override;

  // --- deal
  void onDeal(bool isNextMatch) override;
  engine::Routine dealCards(float delay);
  engine::Routine dealCard(int seat, rules::Card* card);
  engine::Routine dealToPlayer(int seat, rules::Card* card, float duration, bool showCard, bool wasPaused);
  void openACard();
  void broadcastDealComplete();
  // Gives a card the round dealt its node on the stock.
  rules::Card* attachNode(rules::Card* card);
  void rotateCard(rules::Card* card);

  // --- turns
  void invokeSetTurn();
  void setTurn(int32_t playerID) override;
  void onTurnOver();
  void onPass();
  bool onPassByOpponent() override;
  // The peer's moves, as its messages name them. Each goes through the
  // round first: one the round refuses (out of turn, a card the seat does
  // not hold, a draw that is not the next stock card) changes nothing on the
  // table and is logged once. True when the move was played.
  bool onAddNewCardToPlayer(int32_t playerID, const std::string& cardStr, int32_t fromWhere) override;
  bool dropACard(int32_t playerID, const std::string& cardStr) override;
  bool onKnockByPlayer(int32_t playerID) override;
  void onDeckTap();
  void onCardTap(rules::Card* card);
  void onDiscardPileTap();
  void discardACard(rules::Card* card, bool wasPaused);
  void onCardDiscardComplete(rules::Card* card, int playerIndex);
  engine::Routine playAI();
  bool canTakeTheCard(rules::Card* inCard, rules::Player& p) const;
  // A computer's (or the peer's) discard; false when the round refuses it.
  bool discardCard(rules::Player& p, rules::Card* cardToDrop, bool wasPaused, bool isSort);

  // --- knock and scoring
  void showKnockSum(bool state);
  void delayedUpdateKnockSum();
  void onKnock();
  void invokeDiscardOnKnock();
  rules::Card* discardCardOnKnock(rules::Player& knocker);
  void invokeGameover();
  bool isAnyoneKnocked() const;
  bool isGameOver();
  const rules::Player* getWinner() const;
  void updatePlayerStats(bool meWin);
  void updateWinAchievements();
  int getCollectiveBetAmount() const;
  void TriggerPlayGameAchievements() override;

  // --- round end and between rounds
  void onOfflineGameOver();
  void showResultScreen();
  void hideGameSceneElements();
  void resetForNewRound() override;
  void resetForReMatch() override;
  void resetResultScreen() override;
  void onRematchRequested() override;
  void showGamePlayScreen() override;
  void updateProfiles() override;
  void onNewGame() override;
  void InvokeReload();

  // --- online: the room's outcomes (GameSceneOnline.cpp)
  void onConnectionLost() override;
  void onJoinPrivateRoomFailed() override;
  void onPrivateRoomCreated(const std::string& code) override;
  void onShareRoomCode(const std::string& code);
  void onPrepareForPlay() override;
  void updateJoinedPlayers(const std::vector<online::SeatedPlayer>& seats) override;
  void playWithSubstitute() override;
  std::vector<int32_t> seatIds() const override;
  int currentSeat() const override { return mPlayerIndex; }
  int roundNumber() const override { return mRound; }
  std::vector<std::string> deckOrder() const override { return mCardsDeck.mDeck; }
  void updateDeck(const std::vector<std::string>& cards) override;
  void updateNextRoundDeck(const std::vector<std::string>& cards) override;
  bool isRoundEnding() const override { return mModel.isOver() || mModel.knockPending(); }
  void onGameCompleted() override;
  void onGameOver(const std::string& playerCards, bool isOppntGin, bool isOppntBigGin) override;
  // The seat that is dealt first: the master's online, seat 0 offline.
  int dealStartSeat() const;

  // --- online: after a game, timeouts, backgrounds, departures (GameSceneEndings.cpp)
  bool isGameInPlay() const override { return mStakeTaken && !mGameSettled; }
  bool isGameDecided() const override;
  bool isGameSettled() const override { return mGameSettled; }
  void setGameOver(bool over) override { mIsGameOver = over; }
  void showFriendsChallenge(int32_t fromPlayerId, const std::string& playerName) override;
  void onAllFriendsDeclinedChallenge() override;
  void onDeclinedRematch() override;
  void returnToMainMenu() override;
  void onPlayerLeftWhileDealing() override;
  void onPlayerDisconnected(int32_t playerID) override;
  void onLeavingMatch() override;
  void onTimeoutByOtherPlayer(int32_t playerID) override;
  void onMyTimeout() override;
  void onTimerStoppedByMaster(int32_t playerID) override;
  bool hasTimedOut(int32_t playerID) const override;
  void onOtherPlayerPaused(int32_t playerID, bool isPaused) override;
  float elapsedTurnTime() const override;
  int32_t timeOutCountOf(int32_t playerID) const override;
  void onRecvRemainingTime(float elapsed, int32_t turnPlayerID, int32_t timeOutCount) override;
  void onBackgroundTimeout() override;
  // The rematch dialog's answers.
  void onRematchAccepted();
  void onRematchDeclined(int32_t requesterId);
  // The dialog that ends a match; one per game, and its OK leaves for the menu.
  void showMatchEnd(const std::string& title, const std::string& text);
  bool matchEndShown() const { return mMatchEndShown; }
  const std::string& matchEndTitle() const { return mMatchEndTitle; }

  // --- timers and pause
  void startTimer(int playerIndex);
  // The turn continues from `elapsed`, the master's value after a return
  // from the background.
  void startTimer(int playerIndex, float elapsed);
  void stopTimerForOthers(int curIndex);
  void stopTimers();
  void onPlayTimeOut(int seatId);

  // --- hand: selection, dragging, sorting, layout
  void onBeginDrag(rules::Card* card);
  void onCardBeingDragged(rules::Card* card);
  void onCardDragComplete(rules::Card* card);
  void handleDraggingCard();
  void reAlignPlayerCards();
  void reAlignCards();
  bool selectCard(rules::Card* card);
  void deselectSelectedCard();
  void deselectAllCards();
  void sort(int playerIndex);
  // The Sort button: the hand laid out in its melds of least deadwood.
  void onSort();
  // Once the player has sorted, a card taken joins the meld it completes.
  void placeTakenCard(rules::Card* card);
  // A dragged card let go over the pile is thrown when that is allowed.
  bool dropOnDiscardPile(rules::Card* card);
  // The dragged card takes the placeholder's slot in the hand.
  void putDraggedCardInHand(rules::Card* card);
  engine::Routine sortAndSwapCardPositions();
  // Local position of hand slot i.
  engine::Vec3 handSlot(int index) const;

  // --- feedback
  // A local move the round refused: a toast says why.
  void showRefusal(rules::Refusal why);
  // What a seat other than the local one just did, near its seat.
  void announceMove(int seat, localization::LKeys text, const rules::Card* taken, const rules::Card* thrown);
  // A card as a player reads it: "Q♥", in red or black.
  static std::string cardLabel(const rules::Card* card);

  // --- HUD and table display
  void updateRound();
  void updatePoints();
  void updateCardCount();
  void updateDeadwoodSum(int sum);
  void showPass(bool val);
  void showDeckGlowAnimation(bool val);
  void showDiscardPileGlowAnimation(bool val);
  void enableTurnIndicator(int curPlayerIndex);
  void hideTurnIndicator();
  void showProgressOverlay(const std::string& msg);
  void hideOverlay() override;
  void showToast(const std::string& msg);
  void playSfx(game::AudioClips clip);

  // --- lookups
  engine::Node* nodeOf(const rules::Card* card) const;
  Timer* timer(int seat) const;
  MatchView& view() const { return *mView; }
  online::RelayManager& relay() const { return *mRelayMgr; }
  const GameSceneRefs& refs() const { return mRefs; }
  bool isAutoplay() const { return mRefs.autoplay; }
  // A seat the computer plays: seat 1 always, seat 0 under autoplay.
  bool isComputerSeat(int seat) const { return seat != YOU || mRefs.autoplay; }
  std::size_t liveCardCount() const { return mModel.cards().size(); }
  // How every card of this table looks.
  CardLooks& looks() { return mLooks; }
  const CardLooks& looks() const { return mLooks; }
  bool isSelected(const rules::Card* card) const { return mLooks.isSelected(card); }
  const rules::Round& round() const { return mModel; }
  // The round just ended, as the model scored it.
  const RoundOutcome& outcome() const { return mModel.outcome(); }

 protected:
  void awake() override;
  void onEnable() override;
  void start() override;
  void onDisable() override;
  void onApplicationPause(bool paused) override;

 private:
  engine::Routine dealCardToHand(rules::Card* card);
  void flyToOpponent(int seat, rules::Card* card, float duration, bool showCard, bool wasPaused);
  // A pass by a seat other than the local player's; false when refused.
  bool passBySeat(int seat);
  int seatOfPlayer(int32_t playerID) const;
  // Logs a refused peer move, once per kind of refusal and round.
  void refusePeerMove(const char* what, rules::Refusal why);
  std::vector<rules::Refusal> mLoggedRefusals;
  // A computer seat's knock; returns the pause before its knock card goes.
  float computerKnock();
  void localDeadwoodRefresh();
  void putPlaceholderBack();
  void moveCardInHand(rules::Card* card, int index);
  bool isHandCardOfSeat0(const rules::Card* card) const;
  void destroyAllCards();
  // The result's beats, in step with the result panel when one is shown:
  // a frame per row, the pause before the layoffs, the layoffs settling,
  // then the settlement of the round and, at its end, the game.
  engine::Routine playResult(bool panelShown);
  void tintEndedHands();
  void finishScoredRound();
  void settleGame();
  // The coins of a game: the stake once, then at most one of a refund or a pot.
  void takeStake();
  void refundStake();
  void payPot();
  void moveCoins(int amount);
  // Whether this table's first deal of the game is still under way.
  bool isFirstDeal() const;
  void endMatchForDeparture(int32_t playerID, localization::LKeys title, const std::string& text);
  void showNoCoinsDialog();

  GameSceneRefs mRefs;
  MatchView mHeadlessView;
  BareCardNodeFactory mBareFactory;
  MatchView* mView = nullptr;
  CardNodeFactory* mFactory = nullptr;
  online::RelayManager* mRelayMgr = nullptr;
  std::vector<Timer*> mTimers;

  std::unordered_map<const rules::Card*, engine::Ref<engine::Node>> mCardNodes;
  CardLooks mLooks;
  bool mGameSettled = false;
  bool mStakeTaken = false;
  bool mMatchEndShown = false;
  std::string mMatchEndTitle;
  // This round's hand went to the peer, and the peer's arrived.
  bool mHandShared = false;
  bool mPeerHandSeen = false;

  engine::EventToken mTimeOutToken, mDragBeginToken, mDragToken, mDragCompleteToken;
};

}  // namespace match
