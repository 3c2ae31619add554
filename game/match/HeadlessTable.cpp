#include "match/HeadlessTable.h"

#include "online/RelayManager.h"

namespace match {

GameScene& buildHeadlessTable(engine::Node& table, GameSceneRefs refs) {
  auto place = [&table](engine::Node*& ref, const char* name, engine::Vec3 at) {
    if (ref) return;
    ref = &table.createChild(name);
    ref->setLocalPosition(at);
  };
  // A 1280 x 720 table: the hand along the bottom, the opponent at the top,
  // stock and pile in the middle.
  place(refs.mPlayerTarget, "PlayerTarget", {250, 600, 0});
  if (!refs.mPlayerCardTarget) refs.mPlayerCardTarget = &refs.mPlayerTarget->createChild("PlayerCardTarget");
  place(refs.mLeftPlayerTarget, "LeftPlayerTarget", {640, 80, 0});
  place(refs.mDeckStack, "DeckStack", {540, 340, 0});
  place(refs.mDiscardTarget, "DiscardTarget", {740, 340, 0});
  place(refs.mDragCardTarget, "DragCardTarget", {});
  if (!refs.mEmptyCard) {
    refs.mEmptyCard = &table.createChild("EmptyCard");
    refs.mEmptyCard->setActive(false);
  }
  if (!refs.relay) refs.relay = &table.addComponent<online::RelayManager>();
  return table.addComponent<GameScene>(std::move(refs));
}

}  // namespace match
