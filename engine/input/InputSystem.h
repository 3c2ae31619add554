#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/Hittable.h"
#include "engine/input/KeyCode.h"
#include "engine/input/TextInputReceiver.h"

// Routes the player's pointer, keys and text to the scene. Knows nothing of
// SDL: the application feeds it events with positions already in design
// pixels.
//
// Pointer: one at a time (the mouse, or the first finger; other fingers are
// ignored until it lifts). The target of an event is found by hit testing in
// reverse drawing order; each event goes to the target's handler of its kind
// or the nearest ancestor's. Down, up and click go to the nodes chosen at
// pointer down; a click needs the release over the same click handler and no
// drag. A drag begins once the pointer has moved more than kDragThreshold
// from where it went down, if the press found a drag handler; from then on
// every move is a drag step and the release ends it. A node destroyed or
// switched off during a press simply stops receiving its events.
//
// Enter and exit follow the hovered chain (the target and its ancestors): a
// node hears enter when the pointer comes over it or any descendant and exit
// when it leaves all of them, so moving between a button and its label raises
// nothing on the button.
//
// Keys: isKeyDown, onKeyDown (first press only), onKeyUp; the back key
// (Escape or Back) raises onBackKey when released. With a text receiver
// focused, editing keys (repeats included), Ctrl+V and Ctrl+A go to it.
//
// Handlers may do anything, including loading a scene that frees the nodes at
// once: every delivery re-checks that its component is still there.

namespace engine {
class Clipboard;
class Component;
class Node;
}  // namespace engine

namespace engine::input {

using PointerId = std::int64_t;

class InputSystem {
 public:
  static constexpr float kDragThreshold = 8.0f;  // design pixels

  using DrawingOrderRoots = std::function<std::vector<Node*>()>;

  // drawingOrderRoots lists the root nodes in drawing order (later on top);
  // children are drawn after their parent, in sibling order.
  explicit InputSystem(DrawingOrderRoots drawingOrderRoots);
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;
  ~InputSystem();

  // --- pointer
  void pointerDown(Vec2 designPoint, PointerId pointer = 0);
  void pointerMove(Vec2 designPoint, PointerId pointer = 0);
  void pointerUp(Vec2 designPoint, PointerId pointer = 0);
  // The pointer left the window (or a finger lifted on a touch screen): the
  // hovered nodes hear exit. A press in progress is not affected.
  void pointerLeave();
  // Ends a press without a click (window hidden, application paused): a drag
  // in progress hears its end at the last position.
  void cancelPointer();

  // The node a ray at this point hits; null when nothing blocks it.
  Node* raycast(Vec2 designPoint) const;

  bool isPointerDown() const { return mPress.active; }
  bool isDragging() const { return mPress.dragging; }
  Vec2 pointerPosition() const { return mPosition; }
  Node* hoveredNode() const;

  // --- keys
  void key(KeyCode key, bool down);
  bool isKeyDown(KeyCode key) const;
  bool isControlDown() const;  // either Control key, or Super (Command)
  bool isShiftDown() const;
  // Keys still held go up and a press ends (the window lost focus).
  void releaseAll();

  Event<KeyCode> onKeyDown;
  Event<KeyCode> onKeyUp;
  Event<> onBackKey;

  // --- text
  void textInput(std::string utf8);
  // Null clears the focus. A receiver that is an engine Object (a component)
  // is dropped once freed; a component also once it is no longer enabled.
  void setTextFocus(TextInputReceiver* receiver);
  TextInputReceiver* textFocus() const;
  // Told true when a receiver gains focus with none before, false when the
  // last focus goes: the application switches platform text input with it.
  void onTextInputWanted(std::function<void(bool)> callback);
  // Where Ctrl+V reads from; without one, paste does nothing.
  void setClipboard(Clipboard* clipboard) { mClipboard = clipboard; }

  // Once a frame: lets go of a text receiver that went away, so the platform's
  // text input is switched off without waiting for the next key.
  void update() { refreshTextFocus(); }

 private:
  struct Press {
    bool active = false;
    bool dragging = false;
    PointerId pointer = 0;
    Vec2 pressPosition{};
    Ref<Node> target;     // what the ray hit at pointer down
    Ref<Node> downNode;   // nearest with a down handler
    Ref<Node> upNode;     // nearest with an up handler
    Ref<Node> clickNode;  // nearest with a click handler
    Ref<Node> dragNode;   // nearest with any drag handler
  };

  PointerEvent makeEvent(Vec2 position, Node* hit) const;
  void updateHover(Vec2 position, Node* target);
  void beginDragIfMoved(const PointerEvent& event);
  void endPress(Vec2 position, bool released);
  void clearFocusUnlessPressed(Node* target);
  bool focusIsLive() const;
  void refreshTextFocus();
  void tellTextInputWanted();
  void routeKeyToFocus(KeyCode key);

  DrawingOrderRoots mDrawingOrderRoots;
  Clipboard* mClipboard = nullptr;

  Press mPress;
  Vec2 mPosition{};
  Vec2 mLastEventPosition{};
  std::vector<Ref<Node>> mHovered;  // target first, then its ancestors

  std::array<bool, kKeyCodeCount> mKeysDown{};

  TextInputReceiver* mFocus = nullptr;
  std::weak_ptr<const void> mFocusLife;        // set when the receiver is an Object
  const Component* mFocusComponent = nullptr;  // read only while mFocusLife holds
  bool mFocusIsObject = false;
  std::function<void(bool)> mTextInputWanted;
  bool mTextInputOn = false;  // what the application was last told
};

}  // namespace engine::input
