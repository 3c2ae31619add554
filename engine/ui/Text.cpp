#include "engine/ui/Text.h"

#include <cmath>

#include "base/Utf8.h"
#include "engine/core/Node.h"

namespace engine::ui {

void Text::setText(std::string text) {
  if (text == mText) return;
  mText = std::move(text);
  changed();
}

void Text::setFontSize(float size) {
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
  const render::TextStyle base{mFontSize, color(), mBold, mUnderline};
  return mRichText ? render::parseRichText(mText, base) : render::plainText(mText, base);
}

const render::TextLayout& Text::layoutAt(float pixelScale) {
  const RectTransform* transform = rectTransform();
  const Vec2 size = transform != nullptr ? transform->size() : Vec2{};
  const bool fresh = mLayoutValid && mLaidOutRevision == revision() && mLaidOutSize == size &&
                     mLastScale == pixelScale && mLaidOutColor == color();
  if (fresh) return mLayout;
  const render::LayoutBox box{size.x, size.y, mWrap, mHorizontal, mVertical, mLineSpacing};
  mLayout = render::layoutText(styled(), box, pixelScale, render::FontLibrary::shared());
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

std::optional<std::string> Text::linkAt(Vec2 designPoint) {
  const RectTransform* transform = rectTransform();
  if (transform == nullptr) return std::nullopt;
  Vec2 local;
  if (!transform->toDesign().applyInverse(designPoint, local)) return std::nullopt;
  const render::RectF rect = transform->rect();
  return layout().linkAt({local.x - rect.x, local.y - rect.y});
}

float Text::caretX(std::size_t codePoint) {
  const render::TextLayout& laidOut = layout();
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
  if (font != nullptr && end > 0) TTF_SizeUTF8(font, run.text.substr(0, end).c_str(), &width, &height);
  return run.box.x + static_cast<float>(width) / laidOut.pixelScale;
}

std::size_t Text::codePointNear(float boxX) {
  const render::TextLayout& laidOut = layout();
  if (laidOut.runs.empty()) return 0;
  const std::string& text = laidOut.runs.front().text;
  const std::size_t count = base::utf8::codePointCount(text);
  std::size_t best = 0;
  float bestDistance = std::abs(caretX(0) - boxX);
  for (std::size_t i = 1; i <= count; ++i) {
    const float distance = std::abs(caretX(i) - boxX);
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
  const float scale = std::max(0.0625f, std::round(shown * 16.0f) / 16.0f);
  const render::TextLayout& laidOut = layoutAt(scale);
  const render::RectF rect = transform->rect();
  const render::Affine boxToDesign = transform->toDesign().then({1, 0, 0, 1, rect.x, rect.y});
  context.text.draw(context.renderer, laidOut, boxToDesign, context.opacity);
}

}  // namespace engine::ui
