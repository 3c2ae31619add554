#pragma once
// The drag handler on every card. Only a card of the local hand that may be
// arranged (its look is in the hand) follows the pointer; the match controller
// reacts to the three events. Pointer positions are given in the space of
// the hand's container, where the cards are laid out.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "match/CardLook.h"
#include "rules/Card.h"

namespace engine {
class Node;
}

namespace match {

class Draggable : public engine::Component {
 public:
  static inline engine::Event<rules::Card*> onDragBegin;
  static inline engine::Event<rules::Card*> onCardDrag;
  static inline engine::Event<rules::Card*> onDragComplete;

  // `space` is the node whose local coordinates the pointer positions use.
  Draggable(rules::Card& card, engine::Node& space, const CardLooks& looks)
      : CardComp(&card), mSpace(&space), mLooks(&looks) {}

  void beginDrag(engine::Vec3 pointer);
  void drag(engine::Vec3 pointer);
  void endDrag();

  rules::Card* CardComp;

 private:
  bool canDrag() const { return CardComp && mLooks->find(CardComp) && mLooks->find(CardComp)->inHand; }
  // Moves the card the given share of the way towards `target` (world space).
  void moveTowards(engine::Vec3 target, float share);

  engine::Node* mSpace;
  const CardLooks* mLooks;
};

}  // namespace match
