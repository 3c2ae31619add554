/*
 * Drives text fields, toggles, buttons and a scroll list through simulated pointer, key and text
 * input, then compares their state with what a player would see. The fixture joins a world, an
 * input system and an in-memory clipboard, and registers the input system with the UI for as long
 * as a test runs. Pointer events are given as canvas positions and find their widget through the
 * drawing order of the world, so the boxes' places and sizes matter. Keyboard and text input go to
 * the focused field, which is why the field tests click before they type.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Clipboard.h"
#include "engine/render/DrawingOrder.h"
#include "engine/ui/ButtonBase.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiServices.h"
#include "tests/ui/UiNodes.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::World;
using engine::input::KeyCode;
using namespace engine::ui;

using uitest::box;

// The world comes before the input system and the canvas because both depend on it: the input
// system asks for the world's drawing roots through a callback, and the canvas is a node in it.
class Widgets : public testing::Test {
 protected:
  Widgets() {
    canvas.addComponent<RectTransform>().stretch();
    input.setClipboard(&clipboard);
    setInputSystem(&input);
    // One frame runs on the bare canvas before a test adds its widgets.
    world.advanceFrames(1);
  }
  // The UI holds a plain pointer to the input system, which is a member of this fixture, so it is
  // cleared before that member is destroyed.
  ~Widgets() override { setInputSystem(nullptr); }

  // Press and release at one point, with no move in between, so neither a drag nor a hover comes
  // first.
  void click(Vec2 at) {
    input.pointerDown(at);
    input.pointerUp(at);
  }

  World world{engine::ClockMode::Manual};
  engine::input::InputSystem input{[this] { return engine::render::drawingOrderRoots(world); }};
  engine::MemoryClipboard clipboard;
  Node& canvas = world.createNode("Canvas");
};

struct Field {
  InputField* field;
  Text* text;
};

// Builds a field of 300 × 40 at (100, 100), so a click at (150, 120) lands inside it. A limit of 0
// means no limit: the submit test types nine characters with it.
Field makeField(Node& canvas, std::size_t limit) {
  Node& node = box(canvas, "Field", {100, 100}, {300, 40});
  node.addComponent<Image>();
  auto& field = node.addComponent<InputField>();
  Node& label = box(node, "Text", {0, 0}, {300, 40});
  auto& text = label.addComponent<Text>();
  // The label covers the field completely; taken out of hit testing, it leaves the click to the
  // field behind it.
  text.setRaycastTarget(false);
  field.setTextComponent(&text);
  field.setCharacterLimit(limit);
  return {&field, &text};
}

TEST_F(Widgets, InputFieldEditsTypedText) {
  // The steps run in order on one field, each starting from the text, caret and selection the last
  // one left. A step put in the middle changes what the later ones must expect.
  struct Step {
    const char* what;
    std::function<void(InputField&, engine::input::InputSystem&)> act;
    std::string expected;
    std::size_t caret;
  };
  const std::vector<Step> steps{
      {"type", [](auto&, auto& in) { in.textInput("Gin"); }, "Gin", 3},
      {"type past the limit", [](auto&, auto& in) { in.textInput(" rummy!"); }, "Gin rumm", 8},
      {"backspace",
       [](auto&, auto& in) {
         in.key(KeyCode::Backspace, true);
         in.key(KeyCode::Backspace, false);
       },
       "Gin rum", 7},
      {"home, delete",
       [](auto&, auto& in) {
         // The caret stands at the end after the backspace. Home brings it to 0, and Delete then
         // removes the character after it, the "G", without moving it.
         in.key(KeyCode::Home, true);
         in.key(KeyCode::Home, false);
         in.key(KeyCode::Delete, true);
         in.key(KeyCode::Delete, false);
       },
       "in rum", 0},
      {"select a range, type over it",
       [](auto& f, auto& in) {
         // Replaces "in" by "été", which is five bytes but three characters. The caret expected is
         // 3, so carets and selections count characters, not bytes.
         f.select(0, 2);
         in.textInput("\xC3\xA9t\xC3\xA9");
       },
       "\xC3\xA9t\xC3\xA9 rum", 3},
      {"select all, paste two lines",
       [](auto&, auto& in) {
         // Control stays down across both shortcuts. The paste replaces the seven selected
         // characters, and the line break on the clipboard turns into a space, which keeps the
         // field on one line.
         in.key(KeyCode::LeftControl, true);
         in.key(KeyCode::A, true);
         in.key(KeyCode::A, false);
         in.key(KeyCode::V, true);
         in.key(KeyCode::V, false);
         in.key(KeyCode::LeftControl, false);
       },
       "one two", 7},
      {"shift+left selects",
       [](auto& f, auto& in) {
         in.key(KeyCode::LeftShift, true);
         in.key(KeyCode::Left, true);
         in.key(KeyCode::Left, false);
         in.key(KeyCode::Left, true);
         in.key(KeyCode::Left, false);
         in.key(KeyCode::LeftShift, false);
         // The selection is reported in order although it was made backwards: from 7, two steps
         // left put the caret at 5, and the start is the smaller end.
         EXPECT_EQ(f.selectionStart(), 5u);
         EXPECT_EQ(f.selectionEnd(), 7u);
       },
       "one two", 5},
  };
  Field made = makeField(canvas, 8);
  clipboard.setText("one\ntwo");
  click({150, 120});
  // The rest is pointless without focus, since the input system would have no field to send the
  // text to.
  ASSERT_EQ(input.textFocus(), made.field);
  std::vector<std::string> changes;
  made.field->onValueChanged.subscribe([&](const std::string& value) { changes.push_back(value); });
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(*made.field, input);
    EXPECT_EQ(made.field->text(), step.expected);
    // The label has to show the edited text at once; no frame is advanced between the steps.
    EXPECT_EQ(made.text->text(), step.expected);
    EXPECT_EQ(made.field->caret(), step.caret);
  }
  EXPECT_FALSE(changes.empty());
}

TEST_F(Widgets, InputFieldRefusesFilteredCharactersAndTextPastTheLimitOutLoud) {
  using Refusal = InputField::Refusal;
  // The steps build on each other here too, but the list of refusals is emptied before each one,
  // so it holds only what that step caused.
  struct Step {
    const char* what;
    std::function<void(InputField&, engine::input::InputSystem&)> act;
    std::string expected;
    std::vector<Refusal> refused;
  };
  const std::vector<Step> steps{
      {"letters go in", [](auto&, auto& in) { in.textInput("Ann"); }, "Ann", {}},
      {"an accented letter is refused",
       [](auto&, auto& in) { in.textInput("\xC3\xA9"); },
       "Ann",
       {Refusal::NotAllowed}},
      {"an emoji is refused, the letter after it kept",
       [](auto&, auto& in) { in.textInput("\xF0\x9F\x98\x80x"); },
       "Annx",
       {Refusal::NotAllowed}},
      {"a paste is cut at the limit", [](auto& f, auto&) { f.onPaste("abcdefgh"); }, "Annxabcd", {Refusal::TooLong}},
      {"a key at the limit", [](auto&, auto& in) { in.textInput("z"); }, "Annxabcd", {Refusal::TooLong}},
      {"a refused key keeps the selection it would replace",
       [](auto& f, auto& in) {
         // Had the refused "-" dropped the selection, the next step could not replace "Ann". As it
         // is kept, "Bo" takes the place of three characters and the text becomes "Boxabcd", one
         // short of the limit.
         f.select(0, 3);
         in.textInput("-");
         EXPECT_EQ(f.selectionEnd() - f.selectionStart(), 3u);
       },
       "Annxabcd",
       {Refusal::NotAllowed}},
      {"a selection makes room", [](auto&, auto& in) { in.textInput("Bo"); }, "Boxabcd", {}},
      {"both at once", [](auto& f, auto&) { f.onPaste("!yz"); }, "Boyxabcd", {Refusal::NotAllowed, Refusal::TooLong}},
  };
  Field made = makeField(canvas, 8);
  // Asked per code point, so an accented letter or an emoji is one character to refuse, however
  // many bytes it has. In the last step "!" fails here, "y" fills the eighth place and "z" is past
  // the limit, which gives both refusals from one paste.
  made.field->setCharacterFilter([](char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
  click({150, 120});
  std::vector<Refusal> refused;
  made.field->onRefused.subscribe([&](Refusal why) { refused.push_back(why); });
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    refused.clear();
    step.act(*made.field, input);
    EXPECT_EQ(made.field->text(), step.expected);
    EXPECT_EQ(refused, step.refused);
  }
  made.field->setText("a-b \xC3\xA9");
  EXPECT_EQ(made.field->text(), "a-b \xC3\xA9") << "what the program sets is not filtered";
}

TEST_F(Widgets, InputFieldSubmitsOnEnterAndShowsMarkupAsTyped) {
  Field made = makeField(canvas, 0);
  std::string submitted;
  made.field->onSubmit.subscribe([&](const std::string& value) { submitted = value; });
  click({150, 120});
  input.textInput("<b>hi</b>");
  // The key going down is enough: it submits and also gives up the focus, before any release.
  input.key(KeyCode::Enter, true);
  EXPECT_EQ(submitted, "<b>hi</b>");
  EXPECT_EQ(input.textFocus(), nullptr);
  // With rich text off, the tags are drawn as plain characters instead of making the text bold.
  EXPECT_FALSE(made.text->richText());
  EXPECT_FALSE(made.field->isFocused());
}

TEST_F(Widgets, ToggleFlipsOnClickAndShowsItsMark) {
  Node& node = box(canvas, "Toggle", {10, 10}, {40, 40});
  node.addComponent<Image>();
  Toggle& toggle = node.addComponent<Toggle>();
  Node& mark = box(node, "Mark", {5, 5}, {30, 30});
  toggle.setMark(&mark);
  std::vector<bool> values;
  toggle.onValueChanged.subscribe([&](bool on) { values.push_back(on); });
  // Attaching the mark already brings it in line with the toggle, which starts switched off.
  EXPECT_FALSE(mark.activeSelf());
  click({20, 20});
  click({20, 20});
  click({200, 200});  // elsewhere
  EXPECT_EQ(values, (std::vector<bool>{true, false}));
  // The second argument keeps the listeners quiet: the mark appears, but the list of values does
  // not grow.
  toggle.setIsOn(true, false);
  EXPECT_TRUE(mark.activeSelf());
  EXPECT_EQ(values.size(), 2u);
}

// Records the state changes in order. The starting state is not among them, so the first entry
// comes from the first pointer event.
class StateButton final : public ButtonBase {
 public:
  std::vector<State> seen;

 protected:
  void onStateChanged(State state) override { seen.push_back(state); }
};

TEST_F(Widgets, ButtonStatesFollowThePointerAndGroups) {
  Node& node = box(canvas, "Button", {10, 10}, {100, 40});
  node.addComponent<Image>();
  auto& button = node.addComponent<StateButton>();
  int clicks = 0;
  button.onClick.subscribe([&] { ++clicks; });
  using State = ButtonBase::State;
  input.pointerMove({50, 30});
  input.pointerDown({50, 30});
  input.pointerUp({50, 30});
  input.pointerMove({500, 300});
  EXPECT_EQ(clicks, 1);
  // The release over the button goes back to highlighted, because the pointer is still there; only
  // moving away brings it to normal.
  EXPECT_EQ(button.seen, (std::vector<State>{State::Highlighted, State::Pressed, State::Highlighted, State::Normal}));
  // A group above that is not interactable silences the button.
  canvas.addComponent<CanvasGroup>().setInteractable(false);
  // The same spot that counted a click before; the group sits on the canvas, so it reaches the
  // button through its parent.
  click({50, 30});
  EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, ScrollListRecyclesRows) {
  Node& node = box(canvas, "List", {0, 0}, {200, 100});
  node.addComponent<Image>();
  ScrollList& list = node.addComponent<ScrollList>();
  std::vector<std::string> records;
  for (int i = 0; i < 1000; ++i) records.push_back("Player " + std::to_string(i));
  // Rows are 20 high with gaps of 5, so one row takes 25. The first callback builds a row node and
  // the second fills it for an index. The filling callback reads the records by reference, so they
  // must outlive any scrolling.
  list.setRows(
      20.0f, 5.0f,
      [](Node& content) -> Node& {
        Node& row = content.createChild("Row");
        row.addComponent<RectTransform>();
        row.addComponent<Text>();
        return row;
      },
      [&](Node& row, std::size_t index) { row.getComponent<Text>()->setText(records[index]); });
  list.setItemCount(records.size());
  EXPECT_EQ(list.rowCount(), 5u);  // 100 / 25 + 1, for a thousand records
  list.scrollToIndex(500);
  EXPECT_EQ(list.firstVisibleIndex(), 500u);
  std::vector<std::string> shown;
  // Recycled rows need not lie in index order among the children, and spare ones may be inactive.
  // Hence the filter here and the sorting before the comparison.
  for (Node* row : list.content()->children()) {
    if (row->activeSelf()) shown.push_back(row->getComponent<Text>()->text());
  }
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"Player 500", "Player 501", "Player 502", "Player 503", "Player 504"}));

  // Dragging up scrolls down; the offset stays within the records.
  input.pointerDown({100, 90});
  // Moves in steps of 10 pixels, from 90 up to 10, as a real drag would. The offset started at 500
  // × 25 = 12500, so any scrolling down makes it larger.
  for (int y = 90; y >= 10; y -= 10) input.pointerMove({100, static_cast<float>(y)});
  input.pointerUp({100, 10});
  EXPECT_GT(list.scrollOffset(), 500.0f * 25.0f);
  list.setScrollOffset(1e9f);
  EXPECT_FLOAT_EQ(list.scrollOffset(), list.maxScrollOffset());
  // No gap follows the last row: 25000 - 5 - 100 = 24895.
  EXPECT_FLOAT_EQ(list.maxScrollOffset(), 1000 * 25.0f - 5.0f - 100.0f);
}

}  // namespace
