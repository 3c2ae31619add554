#pragma once
// The standard look of the dialog: a dimmed backdrop; a rounded panel with a
// soft shadow, the title in the Title style, the body wrapped in the Body
// style and the buttons in the Primary and Secondary styles; a turning ring
// over a dimmed screen for the loading overlay; a pill near the bottom for
// the toast. Built in the design canvas (1280 by 720), readable when scaled
// down to a phone.
#include "engine/core/Node.h"

namespace game::frontend {

// Made under `parent`, filled in and hidden; returns the node with the Dialog.
engine::Node& buildDialogView(engine::Node& parent);

}  // namespace game::frontend
