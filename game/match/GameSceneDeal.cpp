// Dealing: the stake, ten cards each from seat 0 on, the sort, the upcard.
#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "match/Draggable.h"
#include "match/GameScene.h"
#include "services/GameConsts.h"
#include "services/PlayerProfile.h"

namespace match {

using game::AudioClips;
using game::GameConsts;
using game::PlayMode;

// Starts a chain of timed steps in which the model picks each card and the scene then shows it.
// Control passes from here to dealCards, which deals round the seats through dealCard, then to
// openACard for the upcard, and ends in broadcastDealComplete, which hands over to the relay or
// sets the first turn. A first game waits a second and takes the stake before dealing, while a
// following round goes straight to the cards. Cards travel as tweens that outlive the routine
// starting them, so their callbacks look the node up again.
void GameScene::onDeal(bool isNextMatch) {
  hideOverlay();
  ++mRound;
  mModel.beginDeal(mRound);
  if (!isNextMatch) {
    // The name is a key: leaving or a departure cancels "invokeDeal" within this second, and then
    // neither stake nor cards move.
    invoke("invokeDeal", 1.0, [this] {
      // invokeUpdateBetAmount: the stake goes into the pot once per game.
      for (rules::Player& seat : mPlayers) seat.showBetAmountAnim();
      takeStake();
      mView->playSound(AudioClips::coinSlide, true);
      mView->updateBetAmount(getCollectiveBetAmount(), true);
      updateRound();
      startRoutine(dealCards(0.0f));
    });
    return;
  }
  updateRound();
  updatePoints();
  startRoutine(dealCards(0.0f));
}

engine::Routine GameScene::dealCards(float /*delay*/) {
  co_await wait(0.5);
  // While this is set in the first round, isFirstDeal() holds and leaving refunds the stake.
  if (mRelayMgr->isConnected()) mRelayMgr->mIsDealing = true;
  if (!mDealing) {
    mDealing = true;
    // Offline the local seat gets the first card; online the master's seat
    // does, which the room service decides.
    int seat = dealStartSeat();
    const int seats = int(mPlayers.size());
    // With two seats and ten cards each this runs 20 times, 0.05 s apart, so flights overlap. With
    // no seats it never runs, which also keeps the modulo from dividing by zero.
    for (int dealt = 0; dealt < seats * NUM_OF_CARDS; ++dealt) {
      startRoutine(dealCard(seat, nullptr));
      seat = (seat + 1) % seats;
      co_await wait(0.05);
    }
    // The last card needs 0.3 s to fly and 0.6 s to flip; sorting sooner would move cards still in
    // the air.
    co_await wait(1.0);
    sort(YOU);
    startRoutine(sortAndSwapCardPositions());
    co_await wait(0.2);
  }
  openACard();
}

// Makes a new node and replaces the card's map entry, so it is for cards without a node yet:
// playAI calls it for a deck draw, not for a taken upcard. Null passes through, letting callers
// wrap a model call directly.
rules::Card* GameScene::attachNode(rules::Card* card) {
  if (!card) return nullptr;
  engine::Node& cardNode = mFactory->createCardNode(*mRefs.mDeckStack, *card);
  cardNode.addComponent<Draggable>(*card, *mRefs.mPlayerCardTarget, mLooks);
  mCardNodes[card] = engine::refTo(cardNode);
  mLooks.setFaceVisible(card, false);
  cardNode.setLocalScale({1, 1, 1});
  cardNode.setAsLastSibling();
  cardNode.setActive(true);
  return card;
}

engine::Routine GameScene::dealCard(int seat, rules::Card* card) {
  // Without a card it is the deal's next one.
  if (!card) card = attachNode(mModel.dealTo(seat));
  if (!card) co_return;
  updateCardCount();
  card->mPlayerID = seat;
  card->mIsDeckCard = false;
  if (seat == YOU) {
    startRoutine(dealCardToHand(card));
  } else {
    startRoutine(dealToPlayer(seat, card, 0.3f, false, false));
  }
  co_await wait(0.21);
}

engine::Routine GameScene::dealCardToHand(rules::Card* card) {
  rules::Player& you = mPlayers[YOU];
  engine::Node* cardNode = nodeOf(card);
  if (!cardNode) co_return;
  cardNode->setParent(mRefs.mPlayerCardTarget, true);
  // A taken card may have been placed inside the hand rather than at its end.
  const auto slot = std::find(you.mCards.begin(), you.mCards.end(), card) - you.mCards.begin();
  // In a hand of ten, slot 3 gives 4 < 10 and the others make room; slot 9, or a card not found,
  // counts as the end.
  if (size_t(slot) + 1 < you.mCards.size()) {
    cardNode->setSiblingIndex(size_t(slot));
    reAlignPlayerCards();
  }
  engine::Vec3 to = handSlot(int(slot));
  tweens().moveLocal(*cardNode, to, 0.3f).onComplete([this, card] {
    engine::Node* arrived = nodeOf(card);
    if (!arrived) return;
    if (arrived->parent() != mRefs.mPlayerCardTarget) arrived->setParent(mRefs.mPlayerCardTarget, true);
    engine::Vec3 at = arrived->position();
    CardLook& look = mLooks.of(card);
    // The resting place is recorded only after landing, once the parent is settled.
    look.restX = at.x, look.restY = at.y, look.restZ = at.z;
    rotateCard(card);
    playSfx(AudioClips::CardDeal);
  });
}

engine::Routine GameScene::dealToPlayer(int seat, rules::Card* card, float duration, bool showCard, bool wasPaused) {
  updateCardCount();
  mLooks.of(card).inHand = false;
  card->mIsDeckCard = false;
  flyToOpponent(seat, card, duration, showCard, wasPaused);
  co_await wait(0.3);
}

void GameScene::flyToOpponent(int seat, rules::Card* card, float duration, bool showCard, bool wasPaused) {
  engine::Node* cardNode = nodeOf(card);
  if (seat != LEFT || !cardNode) return;
  mLooks.setFaceVisible(card, false);
  cardNode->setParent(mRefs.mLeftPlayerTarget, true);
  auto arrive = [this, card, showCard] {
    engine::Node* arrived = nodeOf(card);
    if (!arrived) return;
    arrived->setParent(mRefs.mLeftPlayerTarget, true);
    if (showCard) rotateCard(card);
  };
  // After a pause the end state is set at once, without tweens.
  if (wasPaused) {
    cardNode->setLocalScale({0, 0, 1});
    cardNode->setLocalPosition({});
    arrive();
    return;
  }
  tweens().scale(*cardNode, {0, 0, 1}, 0.5f);
  tweens().moveLocal(*cardNode, {}, duration).onComplete(arrive);
}

void GameScene::rotateCard(rules::Card* card) {
  engine::Node* cardNode = nodeOf(card);
  if (!cardNode) return;
  auto* visual = dynamic_cast<CardVisual*>(mLooks.view(card));
  auto setAngle = [visual](const float& degrees) {
    if (visual) visual->setFlipAngle(degrees);
  };
  // Shared because both tweens outlive this call, and the second starts from the angle the first
  // reached.
  auto angle = std::make_shared<float>(0.0f);
  auto track = [angle, setAngle](const float& degrees) {
    *angle = degrees;
    setAngle(degrees);
  };
  auto get = [angle] { return *angle; };
  tweens()
      .to<float>(cardNode, cardNode->lifeToken(), get, track, 90.0f, 0.2f)
      .onComplete([this, card, cardNode, get, track] {
        if (!nodeOf(card)) return;
        mLooks.setFaceVisible(card, true);
        tweens().to<float>(cardNode, cardNode->lifeToken(), get, track, 0.0f, 0.4f);
      });
}

void GameScene::openACard() {
  rules::Card* card = attachNode(mModel.turnUpcard());
  if (!card) return;
  engine::Node* cardNode = nodeOf(card);
  cardNode->setParent(mRefs.mDiscardTarget, true);
  cardNode->setLocalScale({1, 1, 1});
  tweens().moveLocal(*cardNode, {}, 0.3f).onComplete([this, card] {
    rotateCard(card);
    // The card joins the pile only on landing, though taking it is allowed as soon as the flight
    // starts.
    mDiscardPile.push_back(card);
    updateCardCount();
    if (engine::Node* arrived = nodeOf(card)) arrived->setLocalPosition({});
  });
  mCanTakeDiscardCard = true;
  // Leaves time for the 0.3 s flight and 0.6 s flip before play opens.
  invoke("broadcastDealComplete", 1.3, [this] { broadcastDealComplete(); });
}

void GameScene::broadcastDealComplete() {
  localDeadwoodRefresh();
  mView->showSortButton(true);
  if (mRelayMgr->isConnected()) {
    mRelayMgr->onDealComplete();
  } else {
    invoke("invokeSetTurn", 0.5, [this] { invokeSetTurn(); });
  }
  if (GameConsts::PLAY_MODE != PlayMode::Offline) mView->showChatButton();
}

}  // namespace match
