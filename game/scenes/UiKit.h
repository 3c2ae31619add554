#pragma once
// Small builders for the table's and the HUD's widgets: placed rectangles,
// rounded panels, labels and buttons, in one palette. Rounded panels are
// drawn from pictures of their own (frontend/ui/PanelImage.h), seamless at
// any window size.
#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Tween.h"
#include "engine/render/Geometry.h"
#include "engine/ui/ButtonBase.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "localization/LKeys.h"

namespace scenes::kit {

using engine::Color;
using engine::Vec2;

namespace palette {
inline constexpr Color ink{0.10f, 0.09f, 0.08f, 1.0f};
inline constexpr Color paper{0.98f, 0.97f, 0.93f, 1.0f};
inline constexpr Color gold{1.0f, 0.80f, 0.30f, 1.0f};
inline constexpr Color goldDeep{0.80f, 0.55f, 0.12f, 1.0f};
inline constexpr Color shade{0.0f, 0.0f, 0.0f, 0.45f};
// The box of a screen or a window: opaque, so nothing of what lies under it
// (the table, or the pause screen under the rules) shows through its text.
inline constexpr Color panel{0.07f, 0.10f, 0.12f, 1.0f};
inline constexpr Color panelEdge{1.0f, 1.0f, 1.0f, 0.16f};
inline constexpr Color knock{0.86f, 0.22f, 0.18f, 1.0f};
inline constexpr Color pass{0.22f, 0.48f, 0.80f, 1.0f};
inline constexpr Color calm{0.16f, 0.58f, 0.38f, 1.0f};
inline constexpr Color muted{1.0f, 1.0f, 1.0f, 0.70f};
}  // namespace palette

// A child whose rectangle is `rect` in the parent's space, measured from the
// parent rectangle's top left, pivoted at its centre.
engine::Node& place(engine::Node& parent, std::string name, const engine::render::RectF& rect);
// Gives a node made by `place` another rectangle in its parent.
void moveTo(engine::Node& node, const engine::render::RectF& rect);
// A child pinned at a point of the parent's space (its centre there).
engine::Node& placeAt(engine::Node& parent, std::string name, Vec2 center, Vec2 size);
// A root that covers the design canvas, with its origin at the top left.
engine::Node& canvasRoot(engine::Scene& scene, std::string name, int sortOrder);

engine::ui::Image& panel(engine::Node& node, Color color, float radius = 0.0f, float outline = 0.0f,
                         Color outlineColor = palette::panelEdge);
engine::ui::Text& label(engine::Node& node, const std::string& text, float size, Color color = palette::paper,
                        engine::render::HorizontalAlign align = engine::render::HorizontalAlign::Center,
                        bool bold = false);
// A label filling a new child of `parent` at `rect`.
engine::ui::Text& labelAt(engine::Node& parent, std::string name, const engine::render::RectF& rect,
                          const std::string& text, float size, Color color = palette::paper,
                          engine::render::HorizontalAlign align = engine::render::HorizontalAlign::Center,
                          bool bold = false);

// A rounded button with a caption; brightens under the pointer and dips
// when pressed.
class TableButton : public engine::ui::ButtonBase {
 public:
  void setup(Color face, const std::string& caption, float fontSize);
  void setCaption(const std::string& caption);
  const std::string& caption() const;
  engine::ui::Text* captionLabel() const { return mCaption; }
  engine::ui::Image* face() const { return mFace; }

 protected:
  void onStateChanged(State state) override;
  void onClicked() override;

 private:
  engine::ui::Image* mFace = nullptr;
  engine::ui::Text* mCaption = nullptr;
  Color mColor{};
};

TableButton& button(engine::Node& parent, std::string name, const engine::render::RectF& rect, Color face,
                    const std::string& caption, float fontSize, std::function<void()> onClick);
// The button's caption shows the key's text and follows the language.
void followLanguage(TableButton& button, localization::LKeys key);

// An on/off switch filling a new child of `parent` at `rect`. Off, the track
// shows its knob at the left and "OFF"; on, the toggle's mark covers it with
// `onColor`, the knob at the right and "ON" (both in the player's language).
// Either way the player sees which state it is in and where to tap.
engine::ui::Toggle& onOffSwitch(engine::Node& parent, std::string name, const engine::render::RectF& rect,
                                Color onColor, Color knobColor);

Color lighter(Color color, float amount);

// A number animated for a component, ended silently when the component goes.
engine::Tween& animate(engine::Component& owner, float from, float to, float duration, std::function<void(float)> set);
// A node's scale from one uniform value to another.
engine::Tween& scaleNode(engine::Component& owner, engine::Node& node, float from, float to, float duration);

}  // namespace scenes::kit
