#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"

// A label over the node's rectangle: DejaVu Sans in the colour of the
// graphic, aligned in both directions, wrapped at the rectangle's width, with
// the rich-text subset of render/RichText.h unless richText is off. The
// layout is kept until the text, its style, its rectangle or the window's
// scale changes.

namespace engine::ui {

// How a label's text sits in its rectangle, as laid out at the scale last
// drawn. Text never shrinks to fit: a text too long for its box wraps, and
// past the box's height (or its width, unwrapped) it spills out.
struct TextFit {
  int smallestPixelSize = 0;  // of the runs drawn, in pixels on screen; 0 for no text
  Vec2 used;                  // width and height the text takes, design units
  Vec2 room;                  // the rectangle's size
  bool overflows = false;     // wider or taller than the rectangle
  bool breaksWord = false;    // a word wider than the box had to be split across lines
};

class Text : public Graphic {
 public:
  const std::string& text() const { return mText; }
  void setText(std::string text);

  float fontSize() const { return mFontSize; }
  void setFontSize(float size);
  bool bold() const { return mBold; }
  void setBold(bool bold);
  bool underline() const { return mUnderline; }
  void setUnderline(bool underline);
  bool richText() const { return mRichText; }
  void setRichText(bool rich);
  bool wrap() const { return mWrap; }
  void setWrap(bool wrap);
  void setAlignment(render::HorizontalAlign horizontal, render::VerticalAlign vertical);
  render::HorizontalAlign horizontalAlign() const { return mHorizontal; }
  render::VerticalAlign verticalAlign() const { return mVertical; }
  void setLineSpacing(float spacing);

  // The link under a design-space point, if any.
  std::optional<std::string> linkAt(Vec2 designPoint);
  // The laid-out text at the scale last drawn (1 before the first frame).
  const render::TextLayout& layout();
  // Width and height the text takes, in design units.
  Vec2 preferredSize();
  // Whether the text fits its rectangle, and the smallest size it is drawn at.
  TextFit fit();

  // For caret placement in single-line plain text: the x (box space) before
  // the code point at index, and the index nearest an x.
  float caretX(std::size_t codePoint);
  std::size_t codePointNear(float boxX);

  void draw(DrawContext& context) override;

 private:
  const render::TextLayout& layoutAt(float pixelScale);
  render::StyledText styled() const;

  std::string mText;
  float mFontSize = 24.0f;
  bool mBold = false;
  bool mUnderline = false;
  bool mRichText = true;
  bool mWrap = true;
  float mLineSpacing = 1.0f;
  render::HorizontalAlign mHorizontal = render::HorizontalAlign::Left;
  render::VerticalAlign mVertical = render::VerticalAlign::Top;

  render::TextLayout mLayout;
  bool mLayoutValid = false;
  std::uint64_t mLaidOutRevision = 0;
  Vec2 mLaidOutSize{};
  Color mLaidOutColor{};
  float mLastScale = 1.0f;
};

// Shows `text` on one line of the label, or as much of its beginning as fits
// the label's width followed by an ellipsis ("…"), cut between characters.
// The text is shown as plain text, so a name can never open a tag.
void setTextEllipsized(Text& label, std::string_view text);

}  // namespace engine::ui
