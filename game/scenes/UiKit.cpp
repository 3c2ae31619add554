/*
 * Builds the widgets of the table and the HUD out of nodes and engine components. Placement runs
 * through place and moveTo, which turn a top-left rectangle into a size and a centre; labels,
 * buttons and the switch are put together on top of that. A TableButton gets its face, caption and
 * colour in setup, and until then its other methods find nothing to change. Animations go through
 * animate, which ties a tween to the life of its owning component.
 */
#include "scenes/UiKit.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/Tweens.h"
#include "engine/core/World.h"
#include "engine/render/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "frontend/ui/PanelImage.h"
#include "frontend/ui/UILocalizedText.h"
#include "scenes/SceneServices.h"
#include "scenes/TableSounds.h"

namespace scenes::kit {

using engine::Node;
using engine::render::RectF;

Node& place(Node& parent, std::string name, const RectF& rect) {
  Node& node = parent.createChild(std::move(name));
  auto& transform = node.addComponent<engine::ui::RectTransform>();
  transform.setAnchor({0.0f, 0.0f});
  transform.setPivot({0.5f, 0.5f});
  moveTo(node, rect);
  return node;
}

// Changes nothing on a node without a RectTransform.
void moveTo(Node& node, const RectF& rect) {
  auto* transform = node.getComponent<engine::ui::RectTransform>();
  if (transform == nullptr) return;
  transform->setSizeDelta({rect.width, rect.height});
  // The pivot is the centre, so half the size is added: a rectangle at (10, 20) of 100 by 40 is
  // anchored at (60, 40).
  transform->setAnchoredPosition({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f});
}

Node& placeAt(Node& parent, std::string name, Vec2 center, Vec2 size) {
  // The reverse of moveTo's sum: centre (60, 40) with size 100 by 40 gives the corner (10, 20).
  return place(parent, std::move(name), {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y});
}

Node& canvasRoot(engine::Scene& scene, std::string name, int sortOrder) {
  Node& root = scene.createNode(std::move(name));
  root.addComponent<engine::render::Canvas>().setSortOrder(sortOrder);
  auto& rect = root.addComponent<engine::ui::RectTransform>();
  rect.setPivot({0.0f, 0.0f});
  rect.stretch();
  return root;
}

engine::ui::Image& panel(Node& node, Color color, float radius, float outline, Color outlineColor) {
  auto& image = node.addComponent<game::frontend::PanelImage>();
  image.setColor(color);
  image.setCornerRadius(radius);
  // With a width of 0 the outline colour has no effect.
  if (outline > 0.0f) image.setOutline(outline, outlineColor);
  return image;
}

engine::ui::Text& label(Node& node, const std::string& text, float size, Color color,
                        engine::render::HorizontalAlign align, bool bold) {
  auto& label = node.addComponent<engine::ui::Text>();
  label.setText(text);
  label.setFontSize(size);
  label.setColor(color);
  label.setBold(bold);
  label.setAlignment(align, engine::render::VerticalAlign::Middle);
  // Text lies over buttons and switches, and must not take the taps meant for them.
  label.setRaycastTarget(false);
  return label;
}

engine::ui::Text& labelAt(Node& parent, std::string name, const RectF& rect, const std::string& text, float size,
                          Color color, engine::render::HorizontalAlign align, bool bold) {
  return label(place(parent, std::move(name), rect), text, size, color, align, bold);
}

engine::ui::Toggle& onOffSwitch(Node& parent, std::string name, const RectF& rect, Color onColor, Color knobColor) {
  Node& track = place(parent, std::move(name), rect);
  const float height = rect.height;
  panel(track, {0.2f, 0.22f, 0.24f, 1}, height * 0.5f, 2.0f, {1, 1, 1, 0.3f});
  const float inset = 2.0f;
  // Two insets go to the gap between track and face, two to the gap between face and knob. A track
  // 40 high gets a face of 36 and a knob of 32.
  const float knob = height - 4.0f * inset;
  // Never below the smallest size text is drawn at, at the design size.
  const float caption = std::max(14.0f, height * 0.4f);
  const RectF inner{inset, inset, rect.width - 2.0f * inset, height - 2.0f * inset};

  Node& off = place(track, "Off", inner);
  panel(place(off, "Knob", {inset, inset, knob, knob}), knobColor, knob * 0.5f).setRaycastTarget(false);
  // The caption takes the width the knob leaves free: on a track 90 by 40 the face is 86 wide, so
  // it starts at 34 and is 52 wide.
  localization::followLanguage(labelAt(off, "Caption", {knob + inset, 0, inner.width - knob - inset, inner.height},
                                       localize(localization::LKeys::SWITCHOFF), caption, palette::muted,
                                       engine::render::HorizontalAlign::Center, true),
                               localization::LKeys::SWITCHOFF);

  // Drawn after the off face and opaque, so only one state shows at a time.
  Node& on = place(track, "Tick", inner);
  panel(on, onColor, inner.height * 0.5f).setRaycastTarget(false);
  // The mirror of the off face: with the same 90 by 40 track the knob starts at 52 and ends at 84,
  // an inset from the right edge.
  panel(place(on, "Knob", {inner.width - inset - knob, inset, knob, knob}), knobColor, knob * 0.5f)
      .setRaycastTarget(false);
  localization::followLanguage(
      labelAt(on, "Caption", {0, 0, inner.width - knob - inset, inner.height}, localize(localization::LKeys::SWITCHON),
              caption, palette::paper, engine::render::HorizontalAlign::Center, true),
      localization::LKeys::SWITCHON);

  // The toggle sits on the track, the one part here that still takes taps, and its mark is the on
  // face. The off face is never hidden, just covered.
  auto& toggle = track.addComponent<engine::ui::Toggle>();
  toggle.setMark(&on);
  return toggle;
}

// Moves each colour channel the given share of its way to 1 and keeps alpha: 0.5 with 0.18 becomes
// 0.59. The cap holds for amounts above 1.
Color lighter(Color color, float amount) {
  return {std::min(1.0f, color.r + (1.0f - color.r) * amount), std::min(1.0f, color.g + (1.0f - color.g) * amount),
          std::min(1.0f, color.b + (1.0f - color.b) * amount), color.a};
}

engine::Tween& animate(engine::Component& owner, float from, float to, float duration, std::function<void(float)> set) {
  // There is no property to read a current value from, so the getter returns the start value. The
  // tween is returned so that the caller can add an ease.
  auto& tween = owner.tweens().to<float>(
      &owner, owner.lifeToken(), [from] { return from; }, [set = std::move(set)](const float& v) { set(v); }, to,
      duration);
  tween.startFrom(from);
  return tween;
}

engine::Tween& scaleNode(engine::Component& owner, Node& node, float from, float to, float duration) {
  // Set at once, so the node is not seen at its old scale before the tween's first step.
  node.setLocalScale({from, from, 1.0f});
  // The tween follows the owner's life, not the node's, so the node is held by a reference that
  // can turn up empty.
  engine::Ref<Node> target = engine::refTo(node);
  return animate(owner, from, to, duration, [target](float v) {
    if (Node* n = target.get()) n->setLocalScale({v, v, 1.0f});
  });
}

// Needs a RectTransform that already has its size, as the caption is given that size here. Call it
// once per button: a further call adds another caption child.
void TableButton::setup(Color face, const std::string& caption, float fontSize) {
  mColor = face;
  mFace = node().getComponent<engine::ui::Image>();
  // An image already on the node is kept as the face; a rounded panel is made only when there is
  // none.
  if (!mFace) mFace = &panel(node(), face, 14.0f, 2.0f, {1, 1, 1, 0.35f});
  const auto size = node().getComponent<engine::ui::RectTransform>()->size();
  Node& text = place(node(), "Caption", {0, 0, size.x, size.y});
  mCaption = &label(text, caption, fontSize, palette::paper, engine::render::HorizontalAlign::Center, true);
  // Colours the face for the current state; a kept image would otherwise show its own colour until
  // the next change.
  onStateChanged(state());
}

void followLanguage(TableButton& button, localization::LKeys key) {
  if (engine::ui::Text* caption = button.captionLabel()) localization::followLanguage(*caption, key);
}

void TableButton::setCaption(const std::string& caption) {
  if (mCaption) mCaption->setText(caption);
}

const std::string& TableButton::caption() const {
  static const std::string none;
  return mCaption ? mCaption->text() : none;
}

// Every shade is worked out from the stored colour, not from the one on screen, so repeated
// presses do not darken the face further. Pressed, a channel of 0.5 becomes 0.4.
void TableButton::onStateChanged(State state) {
  if (!mFace) return;
  switch (state) {
    case State::Highlighted: mFace->setColor(lighter(mColor, 0.18f)); break;
    case State::Pressed: mFace->setColor({mColor.r * 0.8f, mColor.g * 0.8f, mColor.b * 0.8f, mColor.a}); break;
    case State::Disabled: mFace->setColor({0.4f, 0.4f, 0.4f, 0.7f}); break;
    case State::Normal: mFace->setColor(mColor); break;
  }
}

void TableButton::onClicked() {
  TableSounds::playEffect(game::AudioClips::ButtonTap, false);
  // The base class still has to handle the click; without this call the button would just make a
  // sound.
  ButtonBase::onClicked();
}

TableButton& button(Node& parent, std::string name, const RectF& rect, Color face, const std::string& caption,
                    float fontSize, std::function<void()> onClick) {
  // Placed before setup, which reads the node's size.
  Node& node = place(parent, std::move(name), rect);
  auto& made = node.addComponent<TableButton>();
  made.setup(face, caption, fontSize);
  // An empty handler is not subscribed; callers can add their own to the returned button later.
  if (onClick) made.onClick.subscribe(std::move(onClick));
  return made;
}

}  // namespace scenes::kit
