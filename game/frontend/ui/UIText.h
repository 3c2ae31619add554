#pragma once
// A label that takes its colour, weight and size from the current skin's
// entry of its style. overrideLocalization keeps the scene's text when a
// localized-text component drives the label.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "frontend/config/UIStyles.h"

namespace game::frontend {

class UIText : public engine::Component {
 public:
  explicit UIText(const config::UITextStyle* style = nullptr) : style(style) {}

  const config::UITextStyle* style = nullptr;
  bool overrideLocalization = false;

  engine::ui::Text* label() const { return mLabel.get(); }
  // The entry of the current skin, or none.
  const config::UITextStyleEntry* currentStyle() const { return style != nullptr ? style->currentStyle() : nullptr; }
  void applyStyle();

 protected:
  void awake() override { applyStyle(); }
  void start() override { applyStyle(); }
  void update() override;

 private:
  engine::Ref<engine::ui::Text> mLabel;
};

// The style's font on a label: the engine draws DejaVu Sans, so the family is
// fixed and the style decides the weight (1 and 3 are bold).
void applyFont(engine::ui::Text& label, const config::UITextStyleEntry& entry);

}  // namespace game::frontend
