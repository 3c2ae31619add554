/*
 * Copies colour, weight and size from the current style entry to the node's text component: on
 * awake, on start and, while Game::modifyUIWhilePlaying is set, on each update.
 */
#include "frontend/ui/UIText.h"

#include "engine/core/Node.h"
#include "frontend/ui/StyleColor.h"
#include "services/Game.h"

namespace game::frontend {

void applyFont(engine::ui::Text& label, const config::UITextStyleEntry& entry) {
  label.setBold(entry.fontStyle == 1 || entry.fontStyle == 3);
}

void UIText::applyStyle() {
  // The lookup repeats until a text component is found, then the reference is kept.
  if (!mLabel) mLabel = engine::Ref<engine::ui::Text>(node().getComponent<engine::ui::Text>());
  engine::ui::Text* text = mLabel.get();
  const config::UITextStyleEntry* entry = currentStyle();
  if (text == nullptr || entry == nullptr) return;
  text->setColor(toEngineColor(entry->normalColor));
  applyFont(*text, *entry);
  text->setFontSize(entry->fontSize);
}

void UIText::update() {
  if (Game::modifyUIWhilePlaying) applyStyle();
}

}  // namespace game::frontend
