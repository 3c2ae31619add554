#pragma once
// Style colours are stored on the 0-255 scale; the engine draws with 0-1.
#include "engine/core/Math.h"
#include "rules/Color.h"

namespace game::frontend {

inline engine::Color toEngineColor(rules::Color c) {
  return {float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f};
}

}  // namespace game::frontend
