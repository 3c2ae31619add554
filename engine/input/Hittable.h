#pragma once

#include "engine/core/Math.h"

// What the pointer can hit, and what a node does when it is hit.
//
// A component implements Hittable to take part in hit testing: the input
// system walks nodes in reverse drawing order and the first Hittable that hits
// and blocks decides the target. A Hittable that does not block lets the ray
// go on to whatever lies beneath.
//
// Handlers are separate interfaces a component implements for the events it
// wants. An event reaches the target node's handler of its kind or, failing
// that, the nearest ancestor's.

namespace engine {
class Node;
}

namespace engine::input {

struct PointerEvent {
  Vec2 position{};            // where the pointer is now, in design pixels
  Vec2 delta{};               // movement since the previous pointer event
  Vec2 pressPosition{};       // where the pointer went down
  Node* hitNode = nullptr;    // the node the ray hit (the target)
  Node* pressNode = nullptr;  // the target at pointer down, if any
  bool dragging = false;      // a drag is in progress
};

class Hittable {
 public:
  virtual ~Hittable() = default;
  virtual bool hitTest(Vec2 designPoint) const = 0;
  virtual bool blocksRaycast() const { return true; }
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void onPointerDown(const PointerEvent& event) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void onPointerUp(const PointerEvent& event) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void onPointerClick(const PointerEvent& event) = 0;
};

class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void onPointerEnter(const PointerEvent& event) = 0;
};

class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void onPointerExit(const PointerEvent& event) = 0;
};

class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void onBeginDrag(const PointerEvent& event) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void onDrag(const PointerEvent& event) = 0;
};

class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void onEndDrag(const PointerEvent& event) = 0;
};

}  // namespace engine::input
