/*
 * Turns pointer events into short lines of text that a test can compare in order. The fixture
 * places rectangles in a world, and the input system looks for hits among the active scene's
 * roots. Recorders on those nodes write to the fixture's single journal, so the order of events
 * between nodes can be checked too. A test sends input, then takes the lines, which clears the
 * journal for its next step.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/Hittable.h"
#include "engine/input/InputSystem.h"

namespace inputtest {

using engine::Vec2;
using namespace engine::input;

struct Journal {
  std::vector<std::string> lines;
  void add(std::string line) { lines.push_back(std::move(line)); }
  // Leaves the journal empty, so the next call returns only the lines added since.
  std::vector<std::string> take() { return std::exchange(lines, {}); }
};

// An axis-aligned rectangle in design pixels, hit when the point lies inside.
class RectHit final : public engine::Component, public Hittable {
 public:
  RectHit(float x, float y, float width, float height, bool blocks = true)
      : mX(x), mY(y), mWidth(width), mHeight(height), mBlocks(blocks) {}

  // The lower bounds count and the upper ones do not: a box at x 0 with width 50 is hit at 0 but
  // not at 50. No parent offset is added, so a child's box uses the same coordinates as its
  // parent's.
  bool hitTest(Vec2 p) const override { return p.x >= mX && p.x < mX + mWidth && p.y >= mY && p.y < mY + mHeight; }
  bool blocksRaycast() const override { return mBlocks; }

 private:
  float mX, mY, mWidth, mHeight;
  bool mBlocks;
};

// Writes every pointer event it hears as "<tag>.<event>".
class Recorder final : public engine::Component,
                       public PointerDownHandler,
                       public PointerUpHandler,
                       public PointerClickHandler,
                       public PointerEnterHandler,
                       public PointerExitHandler,
                       public BeginDragHandler,
                       public DragHandler,
                       public EndDragHandler {
 public:
  Recorder(Journal& journal, std::string tag) : mJournal(journal), mTag(std::move(tag)) {}

  void onPointerDown(const PointerEvent& e) override { note("down", e); }
  void onPointerUp(const PointerEvent& e) override { note("up", e); }
  void onPointerClick(const PointerEvent& e) override { note("click", e); }
  void onPointerEnter(const PointerEvent& e) override { note("enter", e); }
  void onPointerExit(const PointerEvent& e) override { note("exit", e); }
  void onBeginDrag(const PointerEvent& e) override { note("begin", e); }
  void onDrag(const PointerEvent& e) override { note("drag", e); }
  void onEndDrag(const PointerEvent& e) override { note("end", e); }

  // Copies in the order heard. Taking the journal does not clear them, so indexes count from this
  // recorder's first event.
  std::vector<PointerEvent> events;

 private:
  void note(const char* what, const PointerEvent& e) {
    events.push_back(e);
    mJournal.add(mTag + "." + what);
  }

  Journal& mJournal;
  std::string mTag;
};

// Only clicks: a node that can be pressed but not dragged.
class ClickOnly final : public engine::Component, public PointerClickHandler {
 public:
  ClickOnly(Journal& journal, std::string tag) : mJournal(journal), mTag(std::move(tag)) {}
  void onPointerClick(const PointerEvent&) override { mJournal.add(mTag + ".click"); }

 private:
  Journal& mJournal;
  std::string mTag;
};

// A world on the manual clock and an input system over its active scene.
class InputFixture {
 protected:
  // Declared before the input system, whose callback reads it, so it is still alive when the input
  // system is destroyed.
  engine::World world{engine::ClockMode::Manual};
  Journal journal;
  InputSystem input{[this] { return world.scenes().activeScene().roots(); }};

  // A null parent makes a new root, which is drawn after the roots created before it.
  engine::Node& box(engine::Node* parent, const std::string& name, float x, float y, float w, float h,
                    bool blocks = true) {
    engine::Node& node = parent != nullptr ? parent->createChild(name) : world.createNode(name);
    node.addComponent<RectHit>(x, y, w, h, blocks);
    return node;
  }

  // The node's name becomes the tag, so a node named card writes card.down.
  Recorder& record(engine::Node& node) { return node.addComponent<Recorder>(journal, node.name()); }

  void click(Vec2 at) {
    input.pointerDown(at);
    input.pointerUp(at);
  }
};

}  // namespace inputtest
