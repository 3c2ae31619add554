#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InputTestKit.h"
#include "engine/input/Utf8.h"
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
  EngineInputKeys() {
    input.onKeyDown.subscribe([this](KeyCode k) { journal.add("down:" + std::string(keyName(k))); });
    input.onKeyUp.subscribe([this](KeyCode k) { journal.add("up:" + std::string(keyName(k))); });
    input.onBackKey.subscribe([this] { journal.add("back"); });
    input.onTextInputWanted([this](bool on) { journal.add(on ? "textInput:on" : "textInput:off"); });
    input.setClipboard(&clipboard);
  }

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
  input.textInput(
      "a\xFF"
      "b");  // an invalid byte is dropped
  input.key(KeyCode::Backspace, true);
  input.key(KeyCode::Backspace, true);  // held: repeats into the field
  input.key(KeyCode::Backspace, false);
  tap(KeyCode::Up);                     // not an editing key
  clipboard.setText("pasted\xC0\x80");  // an overlong NUL is dropped
  input.key(KeyCode::LeftControl, true);
  tap(KeyCode::V);
  tap(KeyCode::A);
  input.key(KeyCode::LeftControl, false);
  tap(KeyCode::V);  // without Control it is typing, which arrives as text

  std::vector<std::string> heard = journal.take();
  std::erase_if(heard, [](const std::string& line) { return line.starts_with("down:") || line.starts_with("up:"); });
  EXPECT_THAT(heard, ElementsAre("focus", "textInput:on", "text:h\xC3\xA9", "text:ab", "key:Backspace", "key:Backspace",
                                 "paste:pasted", "selectAll"));
}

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

TEST_F(EngineInputKeys, AFieldThatGoesAwayLosesFocusAndTextInputGoesOff) {
  FieldProbe& name = field("name", 0);
  input.setTextFocus(&name);
  name.node().destroy();
  world.advanceFrames(1);  // freed
  input.update();
  input.textInput("late");
  tap(KeyCode::Backspace);
  EXPECT_EQ(input.textFocus(), nullptr);
  EXPECT_THAT(journal.take(), ElementsAre("focus", "textInput:on", "textInput:off", "down:Backspace", "up:Backspace"));

  FieldProbe& other = field("other", 100);
  input.setTextFocus(&other);
  other.setEnabled(false);  // a disabled field takes no text either
  input.textInput("late");
  EXPECT_THAT(journal.take(), ElementsAre("focus", "textInput:on", "textInput:off"));
}

struct Utf8Case {
  const char* name;
  std::string in;
  std::string out;

  friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class EngineInputUtf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(EngineInputUtf8, KeepsWellFormedSequencesOnly) { EXPECT_EQ(validUtf8(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(Cases, EngineInputUtf8,
                         testing::Values(Utf8Case{"ascii", "Gin 100", "Gin 100"},
                                         Utf8Case{"twoThreeFourBytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x82\xA1",
                                                  "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x82\xA1"},
                                         Utf8Case{"strayContinuation",
                                                  "a\x80"
                                                  "b",
                                                  "ab"},
                                         Utf8Case{"truncatedAtEnd", "a\xE2\x82", "a"},
                                         Utf8Case{"overlongTwoByte", "\xC1\xBF", ""},
                                         Utf8Case{"overlongThreeByte",
                                                  "\xE0\x80\xAF"
                                                  "x",
                                                  "x"},
                                         Utf8Case{"surrogate", "\xED\xA0\x80", ""},
                                         Utf8Case{"pastMaximum", "\xF4\x90\x80\x80", ""},
                                         Utf8Case{"nul", std::string("a\0b", 3), "ab"}),
                         [](const testing::TestParamInfo<Utf8Case>& info) { return info.param.name; });

}  // namespace
}  // namespace inputtest
