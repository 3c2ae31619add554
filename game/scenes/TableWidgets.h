#pragma once
// The table's moving parts that are not cards: a tap zone, the breathing
// glow of the stock and the pile, the opponent's fan of card backs, and the
// hand container that keeps the local hand centred as it grows and shrinks.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/Hittable.h"
#include "engine/ui/Image.h"

namespace scenes {

// Calls back on a click over the node's graphic.
class TapZone : public engine::Component, public engine::input::PointerClickHandler {
 public:
  explicit TapZone(std::function<void()> onTap) : mOnTap(std::move(onTap)) {}
  void onPointerClick(const engine::input::PointerEvent&) override {
    if (mOnTap) mOnTap();
  }

 private:
  std::function<void()> mOnTap;
};

// Three soft layers of light around a card slot, breathing while shown.
class Glow : public engine::Component {
 public:
  std::vector<engine::ui::Image*> layers;
  void setShown(bool shown);
  bool isShown() const { return mShown; }

 protected:
  void update() override;

 private:
  bool mShown = false;
  float mPhase = 0.0f;
};

// Shows as many card backs as the opponent holds, fanned around the node.
class OpponentFan : public engine::Component {
 public:
  std::function<int()> cardCount;    // the opponent's hand size
  std::vector<engine::Node*> backs;  // made by the builder, hidden past the count
  int shownCount() const { return mShown; }

 protected:
  void lateUpdate() override;

 private:
  int mShown = -1;
};

// Slides the hand's container so the cards stay centred on the anchor.
class HandCentering : public engine::Component {
 public:
  std::function<int()> cardCount;  // the local hand size
  float cardDistance = 60.0f;

 protected:
  void update() override;
};

}  // namespace scenes
