/*
 * Maintains a tree of nodes in which the parent's child list, or the scene's root list, owns each
 * node. Transforms are stored relative to the parent, and world values are computed by walking up
 * the ancestors at each request, so moving a parent needs no update below it. The active state is
 * cached instead, and refreshActiveInHierarchy pushes its changes down to components and children.
 * Destruction marks a whole subtree at once and leaves the removal to the world's queue.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

// 2D affine map: (x, y) -> (a·x + c·y + tx, b·x + d·y + ty).
struct Node::Affine {
  // (a, b) is where the unit x axis lands and (c, d) where the unit y axis lands; the defaults
  // form the identity.
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

  // The result applies local first and this map second: with scale 2 and tx 10 here, a local tx of
  // 3 becomes 2·3 + 10 = 16.
  Affine then(const Affine& local) const {
    return {a * local.a + c * local.b, b * local.a + d * local.b,        a * local.c + c * local.d,
            b * local.c + d * local.d, a * local.tx + c * local.ty + tx, b * local.tx + d * local.ty + ty};
  }
  Vec2 apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  Vec2 applyInverse(float x, float y) const {
    const float det = a * d - b * c;
    // A zero x or y scale flattens the map, which then has no inverse; the origin stands in.
    if (det == 0.0f) return {};
    x -= tx;
    y -= ty;
    return {(d * x - c * y) / det, (a * y - b * x) / det};
  }
};

namespace {

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

}  // namespace

Node::Node(World& world, std::string name) : mWorld(&world), mName(std::move(name)) {}

Node::~Node() = default;

Node& Node::root() {
  Node* node = this;
  while (node->mParent != nullptr) node = node->mParent;
  return *node;
}

// A child's scene is found through its root, so moving a root moves the scene of its whole tree.
Scene& Node::scene() const { return *const_cast<Node*>(this)->root().mScene; }

Node& Node::createChild(std::string name) {
  auto child = std::make_unique<Node>(*mWorld, std::move(name));
  child->mParent = this;
  // Copied without callbacks, as the new child has no components yet. The destroying mark is
  // inherited too, so a child added to a doomed subtree is doomed with it.
  child->mActiveInHierarchy = mActiveInHierarchy;
  child->mDestroying = mDestroying;
  Node& added = *child;
  mChildren.push_back(std::move(child));
  return added;
}

Node* Node::child(std::size_t index) const { return index < mChildren.size() ? mChildren[index].get() : nullptr; }

std::vector<Node*> Node::children() const {
  std::vector<Node*> list;
  list.reserve(mChildren.size());
  for (const auto& child : mChildren) list.push_back(child.get());
  return list;
}

std::vector<std::unique_ptr<Node>>& Node::siblings() const {
  return mParent != nullptr ? mParent->mChildren : mScene->mRoots;
}

std::size_t Node::siblingIndex() const {
  const auto& list = siblings();
  const auto it = std::find_if(list.begin(), list.end(), [this](const auto& n) { return n.get() == this; });
  return static_cast<std::size_t>(it - list.begin());
}

void Node::setSiblingIndex(std::size_t index) {
  auto& list = siblings();
  const std::size_t from = siblingIndex();
  // The target is the index after the move: in A B C D, moving A to 2 gives B C A D. Larger values
  // mean last.
  const std::size_t to = std::min(index, list.size() - 1);
  auto self = std::move(list[from]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(self));
}

void Node::setAsLastSibling() { setSiblingIndex(siblings().size() - 1); }

// Hands ownership to the caller, who must store it or the node is deleted. mParent and mScene are
// left as they were, and must still be the old ones here because siblings() uses them to find the
// list.
std::unique_ptr<Node> Node::detach() {
  auto& list = siblings();
  const std::size_t index = siblingIndex();
  auto self = std::move(list[index]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  return self;
}

bool Node::isDescendantOf(const Node& ancestor) const {
  for (const Node* node = mParent; node != nullptr; node = node->mParent) {
    if (node == &ancestor) return true;
  }
  return false;
}

void Node::setParent(Node* parent, bool keepWorldPosition) {
  if (parent == mParent) return;
  // Moving a node under itself or a descendant would form a cycle cut off from the scene.
  if (parent == this || (parent != nullptr && parent->isDescendantOf(*this))) return;
  if (mDestroying || (parent != nullptr && (parent->mDestroying || parent->mWorld != mWorld))) return;

  // World values and the scene depend on the old ancestors, so they are read before the links
  // change.
  const Vec3 worldPosition = position();
  const float worldRotation = rotation();
  const Vec3 worldScale = lossyScale();
  Scene& home = scene();

  auto self = detach();
  mParent = parent;
  if (parent != nullptr) {
    mScene = nullptr;
    parent->mChildren.push_back(std::move(self));
  } else {
    // A node that loses its parent becomes a root of the scene it was already in.
    mScene = &home;
    home.mRoots.push_back(std::move(self));
  }

  if (keepWorldPosition) {
    setPosition(worldPosition);
    setRotation(worldRotation);
    const Vec3 parentScale = parent != nullptr ? parent->lossyScale() : Vec3{1.0f, 1.0f, 1.0f};
    // A world scale of 4 under a parent scale of 2 gives a local 2; on an axis where the parent's
    // scale is zero, the local scale stays unchanged.
    const auto divide = [](float world, float by, float fallback) { return by != 0.0f ? world / by : fallback; };
    mScale = {divide(worldScale.x, parentScale.x, mScale.x), divide(worldScale.y, parentScale.y, mScale.y),
              divide(worldScale.z, parentScale.z, mScale.z)};
  }
  // Comes last because it can run component callbacks, which should see the finished move.
  refreshActiveInHierarchy();
}

Node* Node::findChild(std::string_view name) const {
  for (const auto& child : mChildren) {
    if (child->mName == name) return child.get();
  }
  return nullptr;
}

Node* Node::find(std::string_view path) const {
  const Node* node = this;
  while (node != nullptr && !path.empty()) {
    // For "a/b" this looks up "a", then "b". The first match at each level is final, with no
    // search of later siblings of the same name; an empty path yields null.
    const std::size_t slash = path.find('/');
    node = node->findChild(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return node == this ? nullptr : const_cast<Node*>(node);
}

void Node::setActive(bool active) {
  if (mActiveSelf == active) return;
  mActiveSelf = active;
  refreshActiveInHierarchy();
}

void Node::refreshActiveInHierarchy() {
  const bool active = mActiveSelf && (mParent == nullptr || mParent->mActiveInHierarchy);
  if (active == mActiveInHierarchy) return;
  mActiveInHierarchy = active;
  // By index and re-checked: the callbacks may add components or flip the node.
  for (std::size_t i = 0; i < mComponents.size(); ++i) {
    Component& component = *mComponents[i];
    // Routines stop before refreshState, so they have ended by the time onDisable runs.
    if (!mActiveInHierarchy) mWorld->routines().stopAll(&component);
    component.refreshState();
  }
  // Walks a copy of the list, since callbacks may change it; a child moved elsewhere meanwhile is
  // skipped.
  for (Node* child : children()) {
    if (child->mParent == this) child->refreshActiveInHierarchy();
  }
}

Node::Affine Node::worldMatrix() const {
  const float angle = radians(mRotation);
  const float cosine = std::cos(angle);
  const float sine = std::sin(angle);
  // Scales, then rotates, then translates: at 90 degrees and scale (2, 1), the point (1, 0) lands
  // at (0, 2) plus the position.
  const Affine local{cosine * mScale.x, sine * mScale.x, -sine * mScale.y, cosine * mScale.y, mPosition.x, mPosition.y};
  return mParent != nullptr ? mParent->worldMatrix().then(local) : local;
}

// Depth simply adds up along the ancestors, unaffected by their scale or rotation.
float Node::worldZ() const { return mPosition.z + (mParent != nullptr ? mParent->worldZ() : 0.0f); }

Vec3 Node::transformPoint(Vec3 localPoint) const {
  const Vec2 xy = worldMatrix().apply(localPoint.x, localPoint.y);
  return {xy.x, xy.y, worldZ() + localPoint.z};
}

Vec3 Node::inverseTransformPoint(Vec3 worldPoint) const {
  const Vec2 xy = worldMatrix().applyInverse(worldPoint.x, worldPoint.y);
  return {xy.x, xy.y, worldPoint.z - worldZ()};
}

Vec3 Node::position() const { return mParent != nullptr ? mParent->transformPoint(mPosition) : mPosition; }

void Node::setPosition(Vec3 worldPosition) {
  mPosition = mParent != nullptr ? mParent->inverseTransformPoint(worldPosition) : worldPosition;
}

float Node::rotation() const { return mRotation + (mParent != nullptr ? mParent->rotation() : 0.0f); }

void Node::setRotation(float worldDegrees) {
  // Angles add along the ancestors without wrapping: a world 90 under a parent at 30 is stored as
  // 60.
  mRotation = worldDegrees - (mParent != nullptr ? mParent->rotation() : 0.0f);
}

Vec3 Node::lossyScale() const {
  if (mParent == nullptr) return mScale;
  const Vec3 parent = mParent->lossyScale();
  return {parent.x * mScale.x, parent.y * mScale.y, parent.z * mScale.z};
}

void Node::attach(std::unique_ptr<Component> component) {
  Component& added = *component;
  // Must precede refreshState, which reads the node and may run awake() at once.
  added.mNode = this;
  mComponents.push_back(std::move(component));
  added.refreshState();
}

void Node::markDestroying() {
  mDestroying = true;
  // Marking descendants now keeps their components from being enabled again before the queue is
  // processed.
  for (const auto& child : mChildren) child->markDestroying();
}

void Node::destroy() {
  // A node inside a destroyed subtree is already marked and goes with it.
  if (mDestroying) return;
  markDestroying();
  // Only the top of the subtree is queued.
  mWorld->queueDestroy(*this);
}

void Node::setPersistent() {
  // The whole tree moves, not just this node, because only roots belong to a scene directly.
  Node& top = root();
  Scene& persistent = mWorld->scenes().persistentScene();
  if (top.mScene == &persistent || top.mDestroying) return;
  // Detaching comes before mScene changes, or the root would be looked up in the wrong list.
  auto self = top.detach();
  top.mScene = &persistent;
  persistent.mRoots.push_back(std::move(self));
}

bool Node::isPersistent() const { return &scene() == &mWorld->scenes().persistentScene(); }

}  // namespace engine
