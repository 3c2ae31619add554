/*
 * Copies the current skin's sprite and colour onto the node's image at awake and start, and every
 * frame while Game::modifyUIWhilePlaying is set.
 */
#include "frontend/ui/UIImage.h"

#include "engine/core/Node.h"
#include "frontend/ui/SpriteShapes.h"
#include "frontend/ui/StyleColor.h"
#include "services/Game.h"

namespace game::frontend {

void UIImage::applyStyle() {
  if (!mSprite) mSprite = engine::Ref<engine::ui::Image>(node().getComponent<engine::ui::Image>());
  engine::ui::Image* image = mSprite.get();
  const config::UIImageStyleEntry* entry = style != nullptr ? style->currentStyle() : nullptr;
  if (image == nullptr || entry == nullptr) return;
  if (!overrideSprite) applySprite(*image, entry->sprite);
  engine::Color color = toEngineColor(entry->normalColor);
  // Replaces the style's alpha: a stored 128 still draws at 1.
  if (opaque) color.a = 1.0f;
  image->setColor(color);
}

void UIImage::update() {
  if (Game::modifyUIWhilePlaying) applyStyle();
}

}  // namespace game::frontend
