/*
 * Animates the glow, the opponent's fan and the hand's container from per-frame callbacks. Fan and
 * hand read their size from cardCount, taken as 0 when unset; the fan is laid out again only when
 * that number changes, while the hand eases towards its target and snaps once within 0.05.
 */
#include "scenes/TableWidgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace scenes {

void Glow::setShown(bool shown) {
  if (shown == mShown) return;
  mShown = shown;
  mPhase = 0.0f;
  node().setActive(shown);
}

void Glow::update() {
  if (!mShown) return;
  mPhase += time().deltaTime();
  // Swings between 0.44 and 1.0 of each layer's base opacity.
  const float breath = 0.72f + 0.28f * std::sin(mPhase * 3.2f);
  const float base[3] = {0.16f, 0.24f, 0.55f};
  for (size_t i = 0; i < layers.size() && i < 3; ++i) {
    engine::Color c = layers[i]->color();
    c.a = base[i] * breath;
    layers[i]->setColor(c);
  }
}

void OpponentFan::lateUpdate() {
  const int count = cardCount ? cardCount() : 0;
  if (count == mShown) return;
  mShown = count;
  const int shown = std::min<int>(count, int(backs.size()));
  // A gentle arc: the middle card highest, the outer ones turned outwards.
  for (int i = 0; i < int(backs.size()); ++i) {
    engine::Node* back = backs[size_t(i)];
    back->setActive(i < shown);
    if (i >= shown) continue;
    // Centred on zero: three cards give -1, 0 and 1, placed at x -30, 0 and 30.
    const float offset = float(i) - float(shown - 1) * 0.5f;
    back->setLocalPosition({offset * 30.0f, std::abs(offset) * std::abs(offset) * 1.1f, 0.0f});
    back->setLocalRotation(offset * 3.5f);
  }
}

void HandCentering::update() {
  const int count = cardCount ? cardCount() : 0;
  if (count <= 0) return;
  const float n = float(count);
  // Five cards 60 apart give -(60 + 120) = -180.
  const float target = -(60.0f + cardDistance * (n - 1.0f) * 0.5f);
  engine::Vec3 at = node().localPosition();
  if (std::abs(at.x - target) < 0.05f) {
    if (at.x != target) node().setLocalPosition({target, at.y, at.z});
    return;
  }
  const float step = std::min(1.0f, time().deltaTime() * 9.0f);
  node().setLocalPosition({at.x + (target - at.x) * step, at.y, at.z});
}

}  // namespace scenes
