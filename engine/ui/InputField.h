#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/input/TextInputReceiver.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

// A one-line text box over a Text (plain, unwrapped) and an optional
// placeholder shown while it is empty. A press focuses it and puts the caret
// where it landed; dragging selects. Typing replaces the selection; the
// caret blinks; Backspace, Delete, arrows (Shift to select), Home, End,
// Ctrl+A and Ctrl+V (line breaks become spaces) work as usual; Enter submits
// and lets go of the focus. The length limit counts characters, and pasted
// or typed text beyond it is cut; a character filter, when set, refuses the
// characters it does not accept. Either refusal is announced by onRefused,
// so the player learns why a key did nothing. The field draws the caret and
// selection.

namespace engine::ui {

class InputField final : public Graphic,
                         public input::TextInputReceiver,
                         public input::PointerDownHandler,
                         public input::DragHandler {
 public:
  void setTextComponent(Text* text);
  void setPlaceholder(Text* placeholder);

  const std::string& text() const { return mValue; }
  // Cut to the limit; quietly, without onValueChanged.
  void setText(std::string text);
  std::size_t characterLimit() const { return mLimit; }
  void setCharacterLimit(std::size_t limit);  // 0: none
  // Typed and pasted characters the filter answers false for are left out;
  // setText is not filtered. An empty filter accepts everything.
  void setCharacterFilter(std::function<bool(char32_t)> accepts) { mAccepts = std::move(accepts); }

  enum class Refusal { TooLong, NotAllowed };

  std::size_t caret() const { return mCaret; }
  std::size_t selectionStart() const { return std::min(mCaret, mAnchor); }
  std::size_t selectionEnd() const { return std::max(mCaret, mAnchor); }
  void select(std::size_t from, std::size_t to);
  bool isFocused() const { return mFocused; }
  void focus();

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onSubmit;
  Event<const std::string&> onEndEdit;
  // After typed or pasted text lost characters: to the limit, to the filter
  // (once for each, what was kept is already in).
  Event<Refusal> onRefused;

  // input::TextInputReceiver
  void onTextInput(const std::string& utf8) override;
  void onKey(input::KeyCode key) override;
  void onPaste(const std::string& utf8) override;
  void onSelectAll() override;
  void onTextFocusChanged(bool focused) override;
  // pointer
  void onPointerDown(const input::PointerEvent& event) override;
  void onDrag(const input::PointerEvent& event) override;

  void draw(DrawContext& context) override;

 protected:
  void update() override;
  void onDisable() override;

 private:
  std::size_t length() const;
  void insert(std::string utf8);
  void eraseSelection();
  void moveCaret(std::size_t to, bool extend);
  void showValue();
  std::size_t codePointAt(Vec2 designPoint);

  Ref<Text> mText;
  Ref<Text> mPlaceholder;
  std::string mValue;
  std::size_t mLimit = 0;
  std::function<bool(char32_t)> mAccepts;
  std::size_t mCaret = 0;   // code points
  std::size_t mAnchor = 0;  // the selection's other end
  bool mFocused = false;
  bool mCaretShown = true;
  double mBlinkClock = 0.0;
};

}  // namespace engine::ui
