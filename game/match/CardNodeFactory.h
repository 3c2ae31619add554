#pragma once
// Where a card's node and its look come from. The game scene makes a node
// with a card picture whose component is the card's view; a headless table
// makes bare nodes.
#include <string>

#include "engine/core/Node.h"
#include "match/CardLook.h"
#include "rules/Card.h"

namespace match {

// A card's look that can also show the turn of a flip: the angle about the
// vertical axis, 0 flat, 90 edge-on.
class CardVisual : public CardView {
 public:
  virtual void setFlipAngle(float degrees) = 0;
};

class CardNodeFactory {
 public:
  virtual ~CardNodeFactory() = default;
  // A new child of `parent` that carries `card`; attaches the card's view
  // when there is one.
  virtual engine::Node& createCardNode(engine::Node& parent, rules::Card& card) = 0;
};

class BareCardNodeFactory final : public CardNodeFactory {
 public:
  engine::Node& createCardNode(engine::Node& parent, rules::Card& card) override {
    return parent.createChild("Card " + card.mCardStr);
  }
};

}  // namespace match
