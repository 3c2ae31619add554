/*
 * Edits a single line of UTF-8 text and draws its caret and selection. Keys, typed text and
 * pointer events change mValue, mCaret and mAnchor; showValue then passes the value to the Text
 * and restarts the blink. Caret and anchor count code points, so they are turned into byte offsets
 * before the string is touched. Focus normally goes through the InputSystem, which reports back by
 * onTextFocusChanged; without one the field switches itself.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <array>

#include "base/Utf8.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiServices.h"

namespace engine::ui {

namespace {

constexpr double kBlinkSeconds = 0.53;
constexpr Color kSelectionColor{0.35f, 0.6f, 1.0f, 0.45f};

bool shiftHeld() {
  const input::InputSystem* system = inputSystem();
  return system != nullptr && system->isShiftDown();
}

}  // namespace

void InputField::setTextComponent(Text* text) {
  mText = Ref<Text>(text);
  if (text != nullptr) {
    text->setRichText(false);  // what the player types is never markup
    text->setWrap(false);
  }
  // Shows a value that was set before the Text was attached.
  showValue();
}

void InputField::setPlaceholder(Text* placeholder) {
  mPlaceholder = Ref<Text>(placeholder);
  showValue();
}

std::size_t InputField::length() const { return base::utf8::codePointCount(mValue); }

void InputField::setText(std::string text) {
  text = base::utf8::wellFormed(text);
  if (mLimit > 0) text = std::string(base::utf8::firstCodePoints(text, mLimit));
  mValue = std::move(text);
  // The old caret could lie beyond the new text, so it goes to the end and the selection is
  // dropped.
  mCaret = mAnchor = length();
  showValue();
}

void InputField::setCharacterLimit(std::size_t limit) {
  mLimit = limit;
  if (mLimit > 0 && length() > mLimit) setText(mValue);
}

// The order matters: select(5, 2) leaves the caret at 2 with the anchor at 5, and a later
// Shift+arrow moves the caret end.
void InputField::select(std::size_t from, std::size_t to) {
  mAnchor = std::min(from, length());
  mCaret = std::min(to, length());
  changed();
}

void InputField::focus() {
  if (input::InputSystem* system = inputSystem()) {
    system->setTextFocus(this);
  } else {
    onTextFocusChanged(true);
  }
}

void InputField::showValue() {
  if (Text* text = mText.get()) text->setText(mValue);
  if (Text* placeholder = mPlaceholder.get()) placeholder->node().setActive(mValue.empty());
  mCaretShown = true;
  mBlinkClock = 0.0;
  changed();
}

void InputField::eraseSelection() {
  // Both offsets are taken before the erase. In "héllo", code points 1 to 2 are bytes 1 to 3,
  // because é takes two bytes.
  const std::size_t from = base::utf8::byteOffset(mValue, selectionStart());
  const std::size_t to = base::utf8::byteOffset(mValue, selectionEnd());
  mValue.erase(from, to - from);
  mCaret = mAnchor = selectionStart();
}

void InputField::insert(std::string utf8) {
  utf8 = base::utf8::wellFormed(utf8);
  // Done before the filter, which therefore sees spaces; a CR LF pair becomes two of them.
  // Replacing bytes cannot damage a longer character, as UTF-8 uses no ASCII bytes inside one.
  std::replace(utf8.begin(), utf8.end(), '\n', ' ');
  std::replace(utf8.begin(), utf8.end(), '\r', ' ');
  bool refusedCharacters = false;
  if (mAccepts) {
    std::string accepted;
    base::utf8::forEachCodePoint(utf8, [&](char32_t point) {
      if (mAccepts(point))
        base::utf8::append(accepted, point);
      else
        refusedCharacters = true;
      return true;
    });
    utf8 = std::move(accepted);
  }
  // The selection gives its room to what replaces it.
  const std::size_t kept = length() - (selectionEnd() - selectionStart());
  const std::size_t room = mLimit == 0 ? std::string::npos : (mLimit > kept ? mLimit - kept : 0);
  const bool tooLong = base::utf8::codePointCount(utf8) > room;
  if (tooLong) utf8 = std::string(base::utf8::firstCodePoints(utf8, room));
  // When nothing is left to insert, the selection survives and onValueChanged stays silent.
  if (!utf8.empty()) {
    eraseSelection();
    mValue.insert(base::utf8::byteOffset(mValue, mCaret), utf8);
    mCaret += base::utf8::codePointCount(utf8);
    mAnchor = mCaret;
    showValue();
    onValueChanged.invoke(mValue);
  }
  if (refusedCharacters) onRefused.invoke(Refusal::NotAllowed);
  if (tooLong) onRefused.invoke(Refusal::TooLong);
}

void InputField::onTextInput(const std::string& utf8) {
  if (!utf8.empty()) insert(utf8);
}

void InputField::onPaste(const std::string& utf8) { onTextInput(utf8); }

void InputField::onSelectAll() { select(0, length()); }

void InputField::moveCaret(std::size_t to, bool extend) {
  mCaret = std::min(to, length());
  if (!extend) mAnchor = mCaret;
  mCaretShown = true;
  mBlinkClock = 0.0;
  changed();
}

void InputField::onKey(input::KeyCode key) {
  using input::KeyCode;
  const bool hasSelection = mCaret != mAnchor;
  switch (key) {
    case KeyCode::Backspace:
    case KeyCode::Delete:
      if (!hasSelection) {
        if (key == KeyCode::Backspace && mCaret == 0) return;
        if (key == KeyCode::Delete && mCaret == length()) return;
        // Without a selection, one character is selected next to the caret, so both cases share
        // the erase below.
        mAnchor = key == KeyCode::Backspace ? mCaret - 1 : mCaret + 1;
      }
      eraseSelection();
      showValue();
      onValueChanged.invoke(mValue);
      return;
    case KeyCode::Left:
      // A plain arrow collapses the selection to its edge instead of stepping: with 2 to 5
      // selected, Left goes to 2 and Right to 5.
      if (hasSelection && !shiftHeld()) return moveCaret(selectionStart(), false);
      return moveCaret(mCaret > 0 ? mCaret - 1 : 0, shiftHeld());
    case KeyCode::Right:
      if (hasSelection && !shiftHeld()) return moveCaret(selectionEnd(), false);
      // No check at the end of the text: moveCaret clamps.
      return moveCaret(mCaret + 1, shiftHeld());
    case KeyCode::Home: return moveCaret(0, shiftHeld());
    case KeyCode::End: return moveCaret(length(), shiftHeld());
    case KeyCode::Enter:
      onSubmit.invoke(mValue);
      // Looked up after onSubmit, whose handler may have moved the focus; another receiver's focus
      // is then left alone.
      if (input::InputSystem* system = inputSystem(); system != nullptr && system->textFocus() == this) {
        system->setTextFocus(nullptr);
      } else {
        onTextFocusChanged(false);
      }
      return;
    default: return;
  }
}

void InputField::onTextFocusChanged(bool focused) {
  // Repeated reports stop here, so onEndEdit fires once for each loss of focus.
  if (focused == mFocused) return;
  mFocused = focused;
  mCaretShown = true;
  mBlinkClock = 0.0;
  changed();
  if (!focused) onEndEdit.invoke(mValue);
}

std::size_t InputField::codePointAt(Vec2 designPoint) {
  Text* text = mText.get();
  const RectTransform* rect = text != nullptr ? text->node().getComponent<RectTransform>() : nullptr;
  if (rect == nullptr) return length();
  Vec2 local;
  // A transform that cannot be inverted gives no local point, so the caret goes to the end.
  if (!rect->toDesign().applyInverse(designPoint, local)) return length();
  return text->codePointNear(local.x - rect->rect().x);
}

void InputField::onPointerDown(const input::PointerEvent& event) {
  focus();
  // With Shift held the anchor stays, and the press extends the selection.
  moveCaret(codePointAt(event.position), shiftHeld());
}

void InputField::onDrag(const input::PointerEvent& event) {
  if (mFocused) moveCaret(codePointAt(event.position), true);
}

void InputField::update() {
  if (!mFocused) return;
  mBlinkClock += time().deltaTimePrecise();
  if (mBlinkClock < kBlinkSeconds) return;
  // Restarts from zero rather than carrying the excess, so a long frame flips the caret once.
  mBlinkClock = 0.0;
  mCaretShown = !mCaretShown;
  changed();
}

void InputField::onDisable() {
  if (input::InputSystem* system = inputSystem(); system != nullptr && system->textFocus() == this) {
    system->setTextFocus(nullptr);
  }
  // Covers a field focused without an input system; if the focus is already gone, this does
  // nothing.
  onTextFocusChanged(false);
}

void InputField::draw(DrawContext& context) {
  Text* text = mText.get();
  if (!mFocused || text == nullptr) return;
  const RectTransform* rect = text->node().getComponent<RectTransform>();
  if (rect == nullptr) return;
  const render::RectF box = rect->rect();
  const float lineHeight = text->fontSize() * 1.25f;
  // With font size 20 in a box 40 high, the bar is 25 high and starts 7.5 below the top.
  const float top = box.y + (box.height - lineHeight) * 0.5f;
  const render::Affine toDesign = rect->toDesign();
  // drawTriangles takes no transform, so the corners are moved to design space here and the bar
  // follows a rotated text.
  const auto drawBar = [&](float left, float right, Color color) {
    const std::array<Vec2, 4> corners{Vec2{box.x + left, top}, Vec2{box.x + right, top},
                                      Vec2{box.x + right, top + lineHeight}, Vec2{box.x + left, top + lineHeight}};
    std::array<render::Vertex, 4> quad{};
    for (std::size_t i = 0; i < 4; ++i)
      quad[i] = {toDesign.apply(corners[i]), render::withAlpha(color, context.opacity), {}};
    static constexpr std::array<int, 6> kQuad{0, 1, 2, 0, 2, 3};
    context.renderer.drawTriangles(nullptr, quad, kQuad);
  };
  if (mCaret != mAnchor) drawBar(text->caretX(selectionStart()), text->caretX(selectionEnd()), kSelectionColor);
  if (mCaretShown) {
    const float x = text->caretX(mCaret);
    // Keeps the caret about two output pixels wide for an unscaled node: 1 unit at scale 2. Below
    // scale 0.5 it stops growing, at 4 units.
    const float width = 2.0f / std::max(0.5f, context.pixelScale());
    drawBar(x - width * 0.5f, x + width * 0.5f, text->color());
  }
}

}  // namespace engine::ui
