/*
 * Turns pointer, key and text input into calls on scene components and on a single focused text
 * receiver. Pointer positions are hit tested against the scene, the hovered chain is updated, and
 * handlers are then called; the record made at pointer down fixes which nodes hear the later drag,
 * up and click. Keys go through a table of held keys before they reach the focused receiver.
 * Handlers run inside these calls and may call back in, so the stored state is changed before they
 * are told.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Utf8.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/input/Handlers.h"
#include "engine/platform/Clipboard.h"

namespace engine::input {
namespace {

Vec2 minus(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// One live blocking component is enough. A Hittable that does not block is passed over before its
// hitTest runs, so it can never make its node the target.
bool blocksAt(const Node& node, Vec2 point) {
  for (Component* component : node.getComponents<Component>()) {
    if (!handlers::isLive(*component)) continue;
    const auto* hittable = dynamic_cast<const Hittable*>(component);
    if (hittable != nullptr && hittable->blocksRaycast() && hittable->hitTest(point)) return true;
  }
  return false;
}

// Last drawn first: later children's subtrees, then the node itself.
Node* hitInSubtree(Node& node, Vec2 point) {
  // A node that is not live hides its whole subtree, because its children are not visited either.
  if (!handlers::isLive(node)) return nullptr;
  // The test comes before the decrement, so the unsigned index never wraps: three children are
  // visited as 2, 1, 0 and none at all ends the loop at once.
  for (std::size_t i = node.childCount(); i-- > 0;) {
    if (Node* hit = hitInSubtree(*node.child(i), point)) return hit;
  }
  return blocksAt(node, point) ? &node : nullptr;
}

bool isEditingKey(KeyCode key) {
  switch (key) {
    case KeyCode::Backspace:
    case KeyCode::Delete:
    case KeyCode::Left:
    case KeyCode::Right:
    case KeyCode::Home:
    case KeyCode::End:
    case KeyCode::Enter: return true;
    default: return false;
  }
}

// Compares by identity. An empty reference would equal a null node, so callers rule out null
// first.
bool contains(const std::vector<Ref<Node>>& chain, const Node* node) {
  return std::any_of(chain.begin(), chain.end(), [&](const Ref<Node>& ref) { return ref.get() == node; });
}

// The enum can hold values past its last key, so compare the result with kKeyCodeCount before
// using it on mKeysDown.
std::size_t indexOf(KeyCode key) { return static_cast<std::size_t>(key); }

}  // namespace

InputSystem::InputSystem(DrawingOrderRoots drawingOrderRoots) : mDrawingOrderRoots(std::move(drawingOrderRoots)) {}

InputSystem::~InputSystem() = default;

// --- pointer ----------------------------------------------------------------

Node* InputSystem::raycast(Vec2 designPoint) const {
  // Calling an empty std::function would throw; without a source of roots nothing is hit.
  if (!mDrawingOrderRoots) return nullptr;
  const std::vector<Node*> roots = mDrawingOrderRoots();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    if (*it == nullptr) continue;
    if (Node* hit = hitInSubtree(**it, designPoint)) return hit;
  }
  return nullptr;
}

// Leaves delta at zero; pointerMove fills it in. With no press, pressPosition is simply the
// current position.
PointerEvent InputSystem::makeEvent(Vec2 position, Node* hit) const {
  PointerEvent event;
  event.position = position;
  event.pressPosition = mPress.active ? mPress.pressPosition : position;
  event.hitNode = hit;
  event.pressNode = mPress.target.get();
  event.dragging = mPress.dragging;
  return event;
}

void InputSystem::pointerDown(Vec2 designPoint, PointerId pointer) {
  if (mPress.active) {
    if (pointer != mPress.pointer) return;  // a second finger
    // Runs before mPosition is overwritten, so the old press ends where its pointer was last seen.
    // Its up and end-drag handlers are called, but never its click.
    endPress(mPosition, false);             // its release never came
  }
  mPosition = designPoint;
  // Restarts the delta from here: down at (100, 50) and a move to (103, 54) give a delta of (3,
  // 4).
  mLastEventPosition = designPoint;
  Node* target = raycast(designPoint);
  updateHover(designPoint, target);
  clearFocusUnlessPressed(target);

  mPress = Press{};
  mPress.active = true;
  mPress.pointer = pointer;
  mPress.pressPosition = designPoint;
  mPress.target = Ref<Node>(target);
  // Each kind is looked up on its own, so down, up and click may belong to different ancestors of
  // the same target.
  mPress.downNode = Ref<Node>(handlers::nearest<PointerDownHandler>(target));
  mPress.upNode = Ref<Node>(handlers::nearest<PointerUpHandler>(target));
  mPress.clickNode = Ref<Node>(handlers::nearest<PointerClickHandler>(target));
  // One node takes all three drag events. A DragHandler anywhere up the chain wins over a nearer
  // node with only a begin or end handler, and that nearer node then hears nothing of the drag.
  Node* dragNode = handlers::nearest<DragHandler>(target);
  if (dragNode == nullptr) dragNode = handlers::nearest<BeginDragHandler>(target);
  if (dragNode == nullptr) dragNode = handlers::nearest<EndDragHandler>(target);
  mPress.dragNode = Ref<Node>(dragNode);

  const PointerEvent event = makeEvent(designPoint, target);
  handlers::deliver<PointerDownHandler>(mPress.downNode, [&](PointerDownHandler& h) { h.onPointerDown(event); });
}

void InputSystem::pointerMove(Vec2 designPoint, PointerId pointer) {
  // Without a press, any pointer may move the hover.
  if (mPress.active && pointer != mPress.pointer) return;
  const Vec2 delta = minus(designPoint, mLastEventPosition);
  mLastEventPosition = designPoint;
  mPosition = designPoint;
  Node* target = raycast(designPoint);
  updateHover(designPoint, target);
  if (!mPress.active) return;

  PointerEvent event = makeEvent(designPoint, target);
  event.delta = delta;
  // The move that crosses the threshold delivers the begin and then also the first drag step, both
  // with the same delta. Down at x 0, then moves to 5 and 12: the second starts the drag with a
  // delta of 7, not 12.
  if (!mPress.dragging) beginDragIfMoved(event);
  // The begin handler may have cancelled the press, so both flags are read again.
  if (!mPress.active || !mPress.dragging) return;
  event.dragging = true;
  handlers::deliver<DragHandler>(mPress.dragNode, [&](DragHandler& h) { h.onDrag(event); });
}

void InputSystem::beginDragIfMoved(const PointerEvent& event) {
  Node* dragNode = mPress.dragNode.get();
  // With no live drag node the press never becomes a drag, so however far the pointer travels its
  // release can still be a click.
  if (dragNode == nullptr || !handlers::isLive(*dragNode)) return;
  // Straight-line distance, and the threshold itself is not enough: 6 across and 5 down is about
  // 7.8 and stays a press, 6 and 6 is about 8.5 and drags.
  if (distance(event.position, mPress.pressPosition) <= kDragThreshold) return;
  // Set before the handler runs, so that if it cancels the press, endPress still delivers the
  // matching end.
  mPress.dragging = true;
  PointerEvent begin = event;
  begin.dragging = true;
  handlers::deliver<BeginDragHandler>(mPress.dragNode, [&](BeginDragHandler& h) { h.onBeginDrag(begin); });
}

void InputSystem::pointerUp(Vec2 designPoint, PointerId pointer) {
  if (!mPress.active || pointer != mPress.pointer) return;
  mPosition = designPoint;
  endPress(designPoint, true);
}

void InputSystem::endPress(Vec2 position, bool released) {
  // Working from a local copy lets a handler start a new press without disturbing the rest of this
  // one.
  const Press press = std::move(mPress);
  mPress = Press{};  // handlers below see no press in progress

  // A cancelled press has no target, so its event carries a null hitNode.
  Node* target = released ? raycast(position) : nullptr;
  PointerEvent event;
  event.position = position;
  event.delta = minus(position, mLastEventPosition);
  event.pressPosition = press.pressPosition;
  event.hitNode = target;
  event.pressNode = press.target.get();
  event.dragging = press.dragging;
  mLastEventPosition = position;

  // Decided before the up handlers run, since they may change the scene. The click handlers' nodes
  // are compared, not the hit nodes: pressing a button's label and releasing on its background
  // still clicks.
  const bool clicked = released && !press.dragging && press.clickNode &&
                       handlers::nearest<PointerClickHandler>(target) == press.clickNode.get();

  handlers::deliver<PointerUpHandler>(press.upNode, [&](PointerUpHandler& h) { h.onPointerUp(event); });
  if (clicked) {
    handlers::deliver<PointerClickHandler>(press.clickNode, [&](PointerClickHandler& h) { h.onPointerClick(event); });
  }
  if (press.dragging) {
    handlers::deliver<EndDragHandler>(press.dragNode, [&](EndDragHandler& h) { h.onEndDrag(event); });
  }
}

// A null target gives an empty chain, so every node still hovered hears exit.
void InputSystem::pointerLeave() { updateHover(mPosition, nullptr); }

void InputSystem::cancelPointer() {
  pointerLeave();  // exit first: a button then knows the release is no click
  if (mPress.active) endPress(mPosition, false);
}

Node* InputSystem::hoveredNode() const { return mHovered.empty() ? nullptr : mHovered.front().get(); }

void InputSystem::updateHover(Vec2 position, Node* target) {
  std::vector<Ref<Node>> chain;
  for (Node* node = target; node != nullptr; node = node->parent()) chain.emplace_back(node);
  // Swapped in before any handler runs, so hoveredNode already gives the new target. Going from
  // label, button, panel to icon, button, panel, only the label exits and only the icon enters.
  const std::vector<Ref<Node>> previous = std::exchange(mHovered, chain);

  const PointerEvent event = makeEvent(position, target);
  for (const Ref<Node>& left : previous) {
    if (left && !contains(chain, left.get())) {
      handlers::deliver<PointerExitHandler>(left, [&](PointerExitHandler& h) { h.onPointerExit(event); });
    }
  }
  for (const Ref<Node>& entered : chain) {
    // Tested again because an exit handler may have freed the node.
    if (entered && !contains(previous, entered.get())) {
      handlers::deliver<PointerEnterHandler>(entered, [&](PointerEnterHandler& h) { h.onPointerEnter(event); });
    }
  }
}

// --- keys -------------------------------------------------------------------

void InputSystem::key(KeyCode key, bool down) {
  if (key == KeyCode::Unknown || indexOf(key) >= kKeyCodeCount) return;
  // The table changes before the events are raised, so isKeyDown is already right inside the
  // handlers.
  const bool wasDown = std::exchange(mKeysDown[indexOf(key)], down);
  if (down) {
    if (!wasDown) onKeyDown.invoke(key);
    routeKeyToFocus(key);  // held keys repeat into text
    return;
  }
  if (!wasDown) return;  // pressed before we were listening
  onKeyUp.invoke(key);
  if (isBackKey(key)) onBackKey.invoke();
}

bool InputSystem::isKeyDown(KeyCode key) const { return indexOf(key) < kKeyCodeCount && mKeysDown[indexOf(key)]; }

bool InputSystem::isControlDown() const {
  return isKeyDown(KeyCode::LeftControl) || isKeyDown(KeyCode::RightControl) || isKeyDown(KeyCode::LeftSuper) ||
         isKeyDown(KeyCode::RightSuper);
}

bool InputSystem::isShiftDown() const { return isKeyDown(KeyCode::LeftShift) || isKeyDown(KeyCode::RightShift); }

void InputSystem::releaseAll() {
  // Comes before the keys are cleared, so pointer handlers can still read held modifiers.
  cancelPointer();
  // Going up here is no key press: no back key.
  for (std::size_t i = 0; i < kKeyCodeCount; ++i) {
    if (!std::exchange(mKeysDown[i], false)) continue;
    onKeyUp.invoke(static_cast<KeyCode>(i));
  }
}

void InputSystem::routeKeyToFocus(KeyCode key) {
  // mFocus is a raw pointer, so a receiver that has gone must be dropped before it is called.
  refreshTextFocus();
  if (mFocus == nullptr) return;
  // While Control or Super is held, no key gets through to onKey: Control+Left, for one, is
  // swallowed.
  if (isControlDown()) {
    if (key == KeyCode::V && mClipboard != nullptr) {
      const std::string text = base::utf8::wellFormed(mClipboard->text());
      if (!text.empty()) mFocus->onPaste(text);
    } else if (key == KeyCode::A) {
      mFocus->onSelectAll();
    }
    return;
  }
  // Letters and digits are not passed on here; their characters come through textInput.
  if (isEditingKey(key)) mFocus->onKey(key);
}

// --- text -------------------------------------------------------------------

void InputSystem::textInput(std::string utf8) {
  refreshTextFocus();
  if (mFocus == nullptr) return;
  const std::string text = base::utf8::wellFormed(utf8);
  if (!text.empty()) mFocus->onTextInput(text);
}

// The order matters: the life token is tested before the component is touched. A receiver that is
// not an Object has no token to watch and counts as live until replaced.
bool InputSystem::focusIsLive() const {
  if (mFocus == nullptr) return false;
  if (!mFocusIsObject) return true;
  if (mFocusLife.expired()) return false;
  return mFocusComponent == nullptr || handlers::isLive(*mFocusComponent);
}

// Being const it cannot drop a dead receiver, so it hides it until the next refresh.
TextInputReceiver* InputSystem::textFocus() const { return focusIsLive() ? mFocus : nullptr; }

void InputSystem::refreshTextFocus() {
  if (mFocus != nullptr && !focusIsLive()) {
    mFocus = nullptr;  // gone: nobody to tell it lost focus
    mFocusComponent = nullptr;
    mFocusIsObject = false;
    mFocusLife.reset();
  }
  tellTextInputWanted();
}

void InputSystem::setTextFocus(TextInputReceiver* receiver) {
  // Clears a dead receiver first, so the one told of its loss below is live, and a new receiver at
  // a freed one's address is not taken for the old one.
  refreshTextFocus();
  if (receiver == mFocus) return;
  TextInputReceiver* previous = mFocus;
  mFocus = receiver;
  const auto* object = dynamic_cast<const Object*>(receiver);
  mFocusIsObject = object != nullptr;
  mFocusLife = object != nullptr ? object->lifeToken() : std::weak_ptr<const void>{};
  mFocusComponent = dynamic_cast<const Component*>(receiver);

  if (previous != nullptr) previous->onTextFocusChanged(false);
  // The previous receiver's callback may have moved the focus again; in that case this receiver is
  // not told it gained it.
  if (receiver != nullptr && receiver == mFocus) receiver->onTextFocusChanged(true);
  refreshTextFocus();
}

void InputSystem::onTextInputWanted(std::function<void(bool)> callback) {
  mTextInputWanted = std::move(callback);
  // A callback set late catches up at once if input is already on; being off is not reported.
  if (mTextInputWanted && mTextInputOn) mTextInputWanted(true);
}

void InputSystem::tellTextInputWanted() {
  const bool wanted = mFocus != nullptr;
  // Only changes are passed on, so moving focus between two live receivers does not switch the
  // platform's input off and on.
  if (wanted == mTextInputOn) return;
  mTextInputOn = wanted;
  if (mTextInputWanted) mTextInputWanted(wanted);
}

void InputSystem::clearFocusUnlessPressed(Node* target) {
  refreshTextFocus();
  if (mFocus == nullptr) return;
  if (mFocusComponent == nullptr) return;  // not on a node: kept until cleared
  const Node& focusNode = mFocusComponent->node();
  // A press on the focused node or below it keeps the focus. A press elsewhere, empty space
  // included, drops it.
  if (target != nullptr && (target == &focusNode || target->isDescendantOf(focusNode))) return;
  setTextFocus(nullptr);
}

}  // namespace engine::input
