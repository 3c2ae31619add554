#pragma once
// A table with bare nodes for its anchors, for headless play and tests: the
// hand's anchor and container, the opponent's anchor, the pile, the stock,
// the drag layer and the placeholder, with the room manager and the match
// controller on the table's node.
#include "engine/core/Node.h"
#include "match/GameScene.h"

namespace match {

// Fills every scene reference of `refs` not given yet, under `table`, and
// adds the controller there.
GameScene& buildHeadlessTable(engine::Node& table, GameSceneRefs refs = {});

}  // namespace match
