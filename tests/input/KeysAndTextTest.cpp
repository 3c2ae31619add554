/*
 * Checks how keys, typed text, pastes and focus changes reach their listeners. The fixture's
 * subscribers write key presses, back requests and text input switches to the same journal as the
 * field probes, so one list shows how global and field events interleave. Tests set the focus
 * directly or press with the pointer, then compare the lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InputTestKit.h"
#include "engine/platform/Clipboard.h"

namespace inputtest {
namespace {

using engine::Node;
using testing::ElementsAre;
using testing::IsEmpty;

// An input field: a rectangle that takes text and writes what it hears.
class FieldProbe final : public engine::Component, public TextInputReceiver {
 public:
  explicit FieldProbe(Journal& journal) : mJournal(journal) {}

  void onTextInput(const std::string& utf8) override { mJournal.add("text:" + utf8); }
  void onKey(KeyCode key) override { mJournal.add("key:" + std::string(keyName(key))); }
  void onPaste(const std::string& utf8) override { mJournal.add("paste:" + utf8); }
  void onSelectAll() override { mJournal.add("selectAll"); }
  void onTextFocusChanged(bool focused) override { mJournal.add(focused ? "focus" : "blur"); }

 private:
  Journal& mJournal;
};

class EngineInputKeys : public InputFixture, public testing::Test {
 protected:
  // These subscribers stay on for the whole test, so a key that a focused field receives also
  // leaves its down and up lines.
  EngineInputKeys() {
    input.onKeyDown.subscribe([this](KeyCode k) { journal.add("down:" + std::string(keyName(k))); });
    input.onKeyUp.subscribe([this](KeyCode k) { journal.add("up:" + std::string(keyName(k))); });
    input.onBackKey.subscribe([this] { journal.add("back"); });
    input.onTextInputWanted([this](bool on) { journal.add(on ? "textInput:on" : "textInput:off"); });
    input.setClipboard(&clipboard);
  }

  // Fields are 50 wide and start at y 0, so those at x 0 and x 100 do not overlap.
  FieldProbe& field(const std::string& name, float x) {
    Node& node = box(nullptr, name, x, 0, 50, 20);
    return node.addComponent<FieldProbe>(journal);
  }

  void tap(KeyCode key) {
    input.key(key, true);
    input.key(key, false);
  }

  engine::MemoryClipboard clipboard;
};

// Back follows the up line and never comes on the press. Eight key calls give six key lines and
// two backs, because the repeated press and the stray release add nothing.
TEST_F(EngineInputKeys, BackKeyFiresOnReleaseOfEscapeOrBack) {
  input.key(KeyCode::Escape, true);
  EXPECT_TRUE(input.isKeyDown(KeyCode::Escape));
  input.key(KeyCode::Escape, true);  // a repeat: no second press
  input.key(KeyCode::Escape, false);
  tap(KeyCode::Back);
  tap(KeyCode::Enter);
  input.key(KeyCode::Escape, false);  // a release with no press
  EXPECT_THAT(journal.take(), ElementsAre("down:Escape", "up:Escape", "back", "down:Back", "up:Back", "back",
                                          "down:Enter", "up:Enter"));
  EXPECT_FALSE(input.isKeyDown(KeyCode::Escape));
}

TEST_F(EngineInputKeys, ReleaseAllLiftsHeldKeysWithoutABackKey) {
  input.key(KeyCode::Escape, true);
  input.key(KeyCode::LeftShift, true);
  // Drops the two down lines, so the next check sees only what releaseAll causes.
  journal.take();
  input.releaseAll();
  EXPECT_THAT(journal.take(), ElementsAre("up:Escape", "up:LeftShift"));
  EXPECT_FALSE(input.isShiftDown());
}

TEST_F(EngineInputKeys, FocusedFieldGetsTextEditingKeysPasteAndSelectAll) {
  FieldProbe& name = field("name", 0);
  input.textInput("lost");  // nobody has focus yet
  input.setTextFocus(&name);

  input.textInput("h\xC3\xA9");  // "hé"
  // The literal is split because a hex escape takes every hex digit after it: joined, \xFFb would
  // be one value too large for a char.
  input.textInput(
      "a\xFF"
      "b");  // an invalid byte is dropped
  input.key(KeyCode::Backspace, true);
  input.key(KeyCode::Backspace, true);  // held: repeats into the field
  input.key(KeyCode::Backspace, false);
  tap(KeyCode::Up);                     // not an editing key
  clipboard.setText("pasted\xC0\x80");  // an overlong NUL is dropped
  // While Control is held, V reads the clipboard and A selects all, and neither reaches the field
  // as a key line.
  input.key(KeyCode::LeftControl, true);
  tap(KeyCode::V);
  tap(KeyCode::A);
  input.key(KeyCode::LeftControl, false);
  tap(KeyCode::V);  // without Control it is typing, which arrives as text

  std::vector<std::string> heard = journal.take();
  // The key lines from the fixture's subscribers would bury what the field itself heard, so they
  // are removed before comparing.
  std::erase_if(heard, [](const std::string& line) { return line.starts_with("down:") || line.starts_with("up:"); });
  EXPECT_THAT(heard, ElementsAre("focus", "textInput:on", "text:h\xC3\xA9", "text:ab", "key:Backspace", "key:Backspace",
                                 "paste:pasted", "selectAll"));
}

// Moving focus between fields blurs the old one before focusing the new one and leaves text input
// on. Setting the same field again does nothing, so on and off each appear once.
TEST_F(EngineInputKeys, TextInputIsWantedWhileAnyFieldHasFocus) {
  FieldProbe& first = field("first", 0);
  FieldProbe& second = field("second", 100);
  input.setTextFocus(&first);
  input.setTextFocus(&second);
  input.setTextFocus(&second);
  input.setTextFocus(nullptr);
  EXPECT_THAT(journal.take(), ElementsAre("focus", "textInput:on", "blur", "focus", "blur", "textInput:off"));
}

TEST_F(EngineInputKeys, APressElsewhereTakesFocusAwayAndAPressOnTheFieldKeepsIt) {
  FieldProbe& name = field("name", 0);
  input.setTextFocus(&name);
  click({10, 10});  // on the field itself
  EXPECT_EQ(input.textFocus(), &name);
  click({300, 300});  // on nothing
  EXPECT_EQ(input.textFocus(), nullptr);
  EXPECT_THAT(journal.take(), ElementsAre("focus", "textInput:on", "blur", "textInput:off"));
}

// A field that is destroyed or disabled hears no blur, yet text input must still be switched off.
TEST_F(EngineInputKeys, AFieldThatGoesAwayLosesFocusAndTextInputGoesOff) {
  FieldProbe& name = field("name", 0);
  input.setTextFocus(&name);
  name.node().destroy();
  world.advanceFrames(1);  // freed
  input.update();
  input.textInput("late");
  tap(KeyCode::Backspace);
  EXPECT_EQ(input.textFocus(), nullptr);
  // The late text and the field's Backspace are gone, while the key's down and up lines still
  // reach the subscribers.
  EXPECT_THAT(journal.take(), ElementsAre("focus", "textInput:on", "textInput:off", "down:Backspace", "up:Backspace"));

  FieldProbe& other = field("other", 100);
  input.setTextFocus(&other);
  other.setEnabled(false);  // a disabled field takes no text either
  // No update comes first here: the text call itself has to notice that the focused field is
  // disabled.
  input.textInput("late");
  EXPECT_THAT(journal.take(), ElementsAre("focus", "textInput:on", "textInput:off"));
}

}  // namespace
}  // namespace inputtest
