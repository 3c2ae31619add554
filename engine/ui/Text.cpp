/*
 * Turns a label's string and style into a cached layout, and answers measuring, link and caret
 * questions from it. layoutAt is the single place that fills the cache: draw calls it with the
 * scale on screen, and layout() reuses the last scale, so measurements agree with what was drawn.
 * Box space starts at the rectangle's top left corner, while the node's local space starts at its
 * pivot, so linkAt and draw convert between the two. The free function at the end shortens a
 * string until it fits on one line.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Utf8.h"
#include "engine/core/Node.h"

namespace engine::ui {

void Text::setText(std::string text) {
  if (text == mText) return;
  mText = std::move(text);
  changed();
}

void Text::setFontSize(float size) {
  // The clamp keeps a zero, negative or huge size from reaching the font code.
  mFontSize = std::clamp(size, 1.0f, 500.0f);
  changed();
}

void Text::setBold(bool bold) {
  mBold = bold;
  changed();
}

void Text::setUnderline(bool underline) {
  mUnderline = underline;
  changed();
}

void Text::setRichText(bool rich) {
  mRichText = rich;
  changed();
}

void Text::setWrap(bool wrap) {
  mWrap = wrap;
  changed();
}

void Text::setAlignment(render::HorizontalAlign horizontal, render::VerticalAlign vertical) {
  mHorizontal = horizontal;
  mVertical = vertical;
  changed();
}

void Text::setLineSpacing(float spacing) {
  mLineSpacing = std::max(0.1f, spacing);
  changed();
}

render::StyledText Text::styled() const {
  // The label's own settings are the base style for both kinds of text; the rich text parser
  // starts from them.
  const render::TextStyle base{mFontSize, color(), mBold, mUnderline};
  return mRichText ? render::parseRichText(mText, base) : render::plainText(mText, base);
}

// Returns a reference to the one cached layout, so a later call with another scale or after a
// change overwrites what the caller holds.
const render::TextLayout& Text::layoutAt(float pixelScale) {
  const RectTransform* transform = rectTransform();
  const Vec2 size = transform != nullptr ? transform->size() : Vec2{};
  // The setters leave mLayoutValid alone, so staleness shows only in these comparisons. Size and
  // colour are compared by value as well as the revision.
  const bool fresh = mLayoutValid && mLaidOutRevision == revision() && mLaidOutSize == size &&
                     mLastScale == pixelScale && mLaidOutColor == color();
  if (fresh) return mLayout;
  render::LayoutBox box{size.x, size.y, mWrap, mHorizontal, mVertical, mLineSpacing};
  const render::StyledText text = styled();
  mLayout = render::layoutText(text, box, pixelScale, render::FontLibrary::shared());
  // Lines are broken on the widths of their words and spaces measured one by
  // one, and a line measured whole can come out a few pixels wider than their
  // sum. Such a text is laid out in the widest narrower box (found by halving,
  // to a pixel) whose lines stay inside the rectangle; the runs then move
  // back by the alignment's share of the difference.
  if (mWrap && size.x > 0.0f && mLayout.width > size.x) {
    // For a 200 wide box at scale 1 the search runs between 160 and 200: it tries 180, then 190 if
    // that fits or 170 if not, until the gap is at most one pixel. If no trial fits, best stays
    // empty and the first layout is kept.
    float inside = size.x * 0.8f;
    float outside = size.x;
    std::optional<render::TextLayout> best;
    while (outside - inside > 1.0f / pixelScale) {
      box.width = (inside + outside) * 0.5f;
      render::TextLayout narrower = render::layoutText(text, box, pixelScale, render::FontLibrary::shared());
      if (narrower.width <= size.x) {
        inside = box.width;
        best = std::move(narrower);
      } else {
        outside = box.width;
      }
    }
    if (best) {
      const float share = mHorizontal == render::HorizontalAlign::Center  ? 0.5f
                          : mHorizontal == render::HorizontalAlign::Right ? 1.0f
                                                                          : 0.0f;
      // Rounded to whole pixels on screen. With a 200 wide rectangle and a box of 190, centred
      // runs move by 5, right-aligned ones by 10 and left-aligned ones not at all.
      const float shift = std::round((size.x - inside) * share * pixelScale) / pixelScale;
      for (render::PlacedRun& run : best->runs) run.box.x += shift;
      mLayout = std::move(*best);
    }
  }
  mLayoutValid = true;
  mLaidOutRevision = revision();
  mLaidOutSize = size;
  mLaidOutColor = color();
  mLastScale = pixelScale;
  return mLayout;
}

const render::TextLayout& Text::layout() { return layoutAt(mLastScale); }

Vec2 Text::preferredSize() {
  const render::TextLayout& laidOut = layout();
  return {laidOut.width, laidOut.height};
}

namespace {

constexpr float kFitTolerance = 0.5f;  // design units: rounding of pixel metrics

// The width of one line of text in one style, unwrapped, in design units.
float lineWidth(std::string_view text, const render::TextStyle& style, float pixelScale) {
  const render::LayoutBox unwrapped{0.0f, 0.0f, false};
  return render::layoutText(render::plainText(text, style), unwrapped, pixelScale, render::FontLibrary::shared()).width;
}

}  // namespace

TextFit Text::fit() {
  TextFit result;
  // Uses the scale of the last layout, so pixel sizes and widths belong to the same rendering.
  const render::TextLayout& laidOut = layout();
  const RectTransform* transform = rectTransform();
  result.room = transform != nullptr ? transform->size() : Vec2{};
  result.used = {laidOut.width, laidOut.height};
  for (const render::PlacedRun& run : laidOut.runs) {
    // A run of nothing but spaces draws nothing visible, so its size doesn't count.
    if (run.text.find_first_not_of(' ') == std::string::npos) continue;
    if (result.smallestPixelSize == 0 || run.pixelSize < result.smallestPixelSize)
      result.smallestPixelSize = run.pixelSize;
  }
  if (laidOut.runs.empty()) return result;
  result.overflows = result.used.x > result.room.x + kFitTolerance || result.used.y > result.room.y + kFitTolerance;
  // Unwrapped text is never broken into lines, and without a width there is no line to compare a
  // word with.
  if (!mWrap || result.room.x <= 0.0f) return result;
  // The line breaker splits a word only when it is wider than a whole line.
  for (const render::StyledRun& run : styled().runs) {
    std::size_t start = 0;
    while (start < run.text.size()) {
      std::size_t end = run.text.find_first_of(" \n", start);
      if (end == std::string::npos) end = run.text.size();
      // Two separators in a row give an empty word, which is skipped. Words are measured at the
      // layout's own scale so that the result matches its line breaks.
      if (end > start && lineWidth(std::string_view(run.text).substr(start, end - start), run.style,
                                   laidOut.pixelScale) > result.room.x + kFitTolerance) {
        result.breaksWord = true;
        return result;
      }
      start = end + 1;
    }
  }
  return result;
}

std::optional<std::string> Text::linkAt(Vec2 designPoint) {
  const RectTransform* transform = rectTransform();
  if (transform == nullptr) return std::nullopt;
  Vec2 local;
  if (!transform->toDesign().applyInverse(designPoint, local)) return std::nullopt;
  const render::RectF rect = transform->rect();
  // The rectangle's corner is relative to the pivot: for a 100 by 40 rectangle with a central
  // pivot it is (-50, -20), so a hit on the pivot becomes (50, 20) in box space.
  return layout().linkAt({local.x - rect.x, local.y - rect.y});
}

float Text::caretX(std::size_t codePoint) {
  const render::TextLayout& laidOut = layout();
  // Empty text has no run to measure, so the caret stands where the alignment would put the first
  // character.
  if (laidOut.runs.empty()) {
    const float room = rectTransform() != nullptr ? rectTransform()->size().x : 0.0f;
    if (mHorizontal == render::HorizontalAlign::Center) return room * 0.5f;
    if (mHorizontal == render::HorizontalAlign::Right) return room;
    return 0.0f;
  }
  const render::PlacedRun& run = laidOut.runs.front();
  const std::size_t end = base::utf8::byteOffset(run.text, codePoint);
  TTF_Font* font = render::FontLibrary::shared().font(run.pixelSize, run.bold);
  int width = 0;
  int height = 0;
  // Measures the text before the caret in pixels, which the return converts to design units. At
  // index 0, or without a font, the width stays 0 and the caret sits at the run's left edge.
  if (font != nullptr && end > 0) TTF_SizeUTF8(font, run.text.substr(0, end).c_str(), &width, &height);
  return run.box.x + static_cast<float>(width) / laidOut.pixelScale;
}

std::size_t Text::codePointNear(float boxX) {
  const render::TextLayout& laidOut = layout();
  if (laidOut.runs.empty()) return 0;
  const std::string& text = laidOut.runs.front().text;
  const std::size_t count = base::utf8::codePointCount(text);
  std::size_t best = 0;
  // caretX asks for the layout again, but nothing has changed in between, so the cache is returned
  // and the reference to the run's text stays valid.
  float bestDistance = std::abs(caretX(0) - boxX);
  for (std::size_t i = 1; i <= count; ++i) {
    const float distance = std::abs(caretX(i) - boxX);
    // A strict comparison, so an x exactly halfway between two carets picks the earlier one. Index
    // count, after the last character, is a candidate too.
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

void Text::draw(DrawContext& context) {
  const RectTransform* transform = rectTransform();
  if (transform == nullptr || mText.empty()) return;
  // Rasterised at the size shown; steps of 1/16 keep a scale animation from
  // laying out and rasterising anew every frame.
  const float shown = context.pixelScale() * transform->toDesign().scaleY();
  // A shown scale of 1.03 becomes 16/16 = 1. The lower limit of 1/16 keeps a node scaled to
  // nothing from giving a scale of 0, by which pixel widths are divided.
  const float scale = std::max(0.0625f, std::round(shown * 16.0f) / 16.0f);
  const render::TextLayout& laidOut = layoutAt(scale);
  const render::RectF rect = transform->rect();
  const render::Affine boxToDesign = transform->toDesign().then({1, 0, 0, 1, rect.x, rect.y});
  context.text.draw(context.renderer, laidOut, boxToDesign, context.opacity);
}

void setTextEllipsized(Text& label, std::string_view text) {
  // Both are switched off before measuring, because lineWidth measures plain, unwrapped text.
  label.setRichText(false);
  label.setWrap(false);
  const RectTransform* transform = label.node().getComponent<RectTransform>();
  const float room = transform != nullptr ? transform->size().x : 0.0f;
  const float scale = label.layout().pixelScale;
  const render::TextStyle style{label.fontSize(), label.color(), label.bold(), label.underline()};
  if (room <= 0.0f || lineWidth(text, style, scale) <= room + kFitTolerance) {
    label.setText(std::string(text));
    return;
  }
  static constexpr std::string_view kEllipsis = "\u2026";
  // The longest beginning that fits with the ellipsis after it; the widths
  // grow with the length, so the search halves the characters each time.
  std::vector<std::size_t> cuts{0};
  // Collects the byte offsets where a cut is allowed, from 0 to the whole length, so a character
  // of several bytes is never split.
  for (std::size_t at = 0; at < text.size();) cuts.push_back(at = base::utf8::nextBoundary(text, at));
  std::size_t low = 0;
  std::size_t high = cuts.size() - 1;
  auto shown = [&](std::size_t cut) {
    std::string kept(text.substr(0, cuts[cut]));
    while (!kept.empty() && kept.back() == ' ') kept.pop_back();
    return kept + std::string(kEllipsis);
  };
  while (low < high) {
    // Rounded up so that the search ends: with low 3 and high 4 the middle is 4, and either
    // outcome closes the gap, while rounding down would test 3 for ever.
    const std::size_t middle = (low + high + 1) / 2;
    if (lineWidth(shown(middle), style, scale) <= room + kFitTolerance)
      low = middle;
    else
      high = middle - 1;
  }
  // If not even one character fits, low is still 0 and the ellipsis stands alone.
  label.setText(shown(low));
}

}  // namespace engine::ui
