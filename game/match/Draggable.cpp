#include "match/Draggable.h"

#include "engine/core/Node.h"

namespace match {

void Draggable::beginDrag(engine::Vec3 pointer) {
  if (!canDrag()) return;
  moveTowards(mSpace->transformPoint(pointer), 0.1f);
  onDragBegin.invoke(CardComp);
}

void Draggable::drag(engine::Vec3 pointer) {
  if (!canDrag()) return;
  // The card follows the pointer: along the hand to rearrange it, up onto
  // the pile to throw it.
  moveTowards(mSpace->transformPoint(pointer), 0.8f);
  onCardDrag.invoke(CardComp);
}

void Draggable::endDrag() {
  if (!canDrag()) return;
  onDragComplete.invoke(CardComp);
}

void Draggable::moveTowards(engine::Vec3 target, float share) {
  engine::Vec3 at = node().position();
  node().setPosition(engine::lerp(at, target, share));
}

}  // namespace match
