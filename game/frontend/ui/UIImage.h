#pragma once
// An image that takes its sprite and colour from the current skin's entry of
// its style. Without a style, or without an entry for the skin, the image
// keeps its scene look.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "frontend/config/UIStyles.h"

namespace game::frontend {

class UIImage : public engine::Component {
 public:
  explicit UIImage(const config::UIImageStyle* style = nullptr) : style(style) {}

  const config::UIImageStyle* style = nullptr;
  // Keep the scene's sprite; only the colour follows the style.
  bool overrideSprite = false;
  // A surface other things lie under (a dialog's panel): the skin picks its
  // colour but never makes it see-through.
  bool opaque = false;

  engine::ui::Image* sprite() const { return mSprite.get(); }
  void applyStyle();

 protected:
  void awake() override { applyStyle(); }
  void start() override { applyStyle(); }
  void update() override;

 private:
  engine::Ref<engine::ui::Image> mSprite;
};

}  // namespace game::frontend
