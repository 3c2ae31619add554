// The other player's moves as they arrive from the room: checked by the
// round like every move, then played on the table as the computer's are.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "match/GameScene.h"
#include "services/GameConsts.h"

namespace match {

using game::AudioClips;
using game::GameConsts;

// Turns messages from the room into moves on this table. Each handler finds the sender's seat by
// its id, lets mModel judge the move, and on a refusal logs the reason and returns false with the
// table unchanged. An accepted move goes on to the shared routines that deal, discard or show a
// knock.
int GameScene::seatOfPlayer(int32_t playerID) const {
  for (size_t seat = 0; seat < mPlayers.size(); ++seat)
    if (mPlayers[seat].mID == playerID) return int(seat);
  return -1;
}

// A reason is logged once until resetForNewRound empties the list, so a peer repeating the same
// refused move does not flood the log.
void GameScene::refusePeerMove(const char* what, rules::Refusal why) {
  if (std::find(mLoggedRefusals.begin(), mLoggedRefusals.end(), why) != mLoggedRefusals.end()) return;
  mLoggedRefusals.push_back(why);
  engine::log::warning(std::string("ignored the peer's ") + what + ": " + rules::refusalName(why));
}

bool GameScene::onAddNewCardToPlayer(int32_t playerID, const std::string& cardStr, int32_t fromWhere) {
  const int seat = seatOfPlayer(playerID);
  // This catches both an unknown id, which comes back as -1, and the local seat, which the peer
  // may not play.
  if (seat <= YOU) {
    refusePeerMove("card", rules::Refusal::NotYourTurn);
    return false;
  }
  const bool fromPile = fromWhere == GameConsts::CARD_FROM_DISCARD_PILE;
  const rules::Move move{fromPile ? rules::MoveType::TakeUpcard : rules::MoveType::Draw, seat, nullptr};
  rules::Refusal why = mModel.check(move);
  // Both tables hold the same stock: the card named must be the one the move takes.
  if (why == rules::Refusal::None) {
    // The next stock card is the one at mDeckTopPtr; the bounds test comes first, so an empty
    // stock counts as a mismatch.
    const rules::Deck& stock = mModel.deck();
    const bool matches =
        fromPile ? mModel.upcard() && mModel.upcard()->mCardStr == cardStr
                 : stock.mDeckTopPtr < int32_t(stock.mDeck.size()) && stock.mDeck[size_t(stock.mDeckTopPtr)] == cardStr;
    if (!matches) why = rules::Refusal::CardNotHeld;
  }
  if (why != rules::Refusal::None) {
    refusePeerMove("card", why);
    return false;
  }
  if (!fromPile) updateCardCount();
  rules::Card* card = mModel.apply(move).events.front().card;
  // A pile card already has its node and just leaves the pile's list; a stock card gets its node
  // now.
  if (fromPile)
    rules::removeCard(mDiscardPile, card);
  else
    attachNode(card);
  playSfx(AudioClips::CardDeal);
  startRoutine(dealToPlayer(seat, card, 0.3f, false, mWasPaused));
  return true;
}

bool GameScene::dropACard(int32_t playerID, const std::string& cardStr) {
  const int seat = seatOfPlayer(playerID);
  // An unknown seat or a card the peer does not hold gives null here and is refused below before
  // anything is played.
  rules::Card* card = seat > YOU ? mPlayers[size_t(seat)].getCard(cardStr) : nullptr;
  const rules::Refusal why = seat <= YOU ? rules::Refusal::NotYourTurn
                             : card      ? mModel.check({rules::MoveType::Discard, seat, card})
                                         : rules::Refusal::CardNotHeld;
  if (why != rules::Refusal::None) {
    refusePeerMove("discard", why);
    return false;
  }
  playSfx(AudioClips::CardDraw);
  return discardCard(mPlayers[size_t(seat)], card, mWasPaused, true);
}

// Unlike the other two, knock checks and carries out the move in one call, so only its result is
// looked at.
bool GameScene::onKnockByPlayer(int32_t playerID) {
  const int seat = seatOfPlayer(playerID);
  const rules::MoveResult knocked =
      seat > YOU ? mModel.knock(seat) : rules::MoveResult{rules::Refusal::NotYourTurn, {}};
  if (!knocked.ok()) {
    refusePeerMove("knock", knocked.refusal);
    return false;
  }
  computerKnock();
  return true;
}

}  // namespace match
