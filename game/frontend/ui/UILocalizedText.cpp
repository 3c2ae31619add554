/*
 * Keeps a label's text, font and size in line with the current language. While enabled, the
 * component listens to the localization table; changeLanguage sets the table's language, and the
 * listener answers with Refresh, which rebuilds everything from the key or composer and the style.
 */
#include "frontend/ui/UILocalizedText.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "localization/LocalizationTable.h"
#include "services/Game.h"
#include "services/PlayerPreference.h"

namespace localization {

float localizedFontSize(float styleSize, Language language) {
  if (language == Language::en) return styleSize;
  // A size of 30 becomes 25; 16 stops at 14 instead of 11; 12 is already under the limit and stays
  // 12.
  return std::max(std::min(styleSize, kSmallestReducedFontSize), styleSize - kNonEnglishFontReduction);
}

void UILocalizedText::findParts() {
  if (!mLabel) mLabel = engine::Ref<engine::ui::Text>(node().getComponent<engine::ui::Text>());
  if (!mUiText) mUiText = engine::Ref<game::frontend::UIText>(node().getComponent<game::frontend::UIText>());
}

void UILocalizedText::awake() {
  findParts();
  // Taken before the first Refresh, while the label still has its unreduced size.
  if (auto* label = mLabel.get()) mSceneFontSize = label->fontSize();
}

void UILocalizedText::onEnable() {
  mListener = game::Game::localizationTable().languageChanged().add([this](Language) { Refresh(); });
  Refresh();
}

void UILocalizedText::onDisable() {
  game::Game::localizationTable().languageChanged().remove(mListener);
  mListener = 0;
}

void UILocalizedText::update() {
  // The label's style may have been applied again this frame.
  if (game::Game::modifyUIWhilePlaying) Refresh();
}

void UILocalizedText::Refresh() {
  findParts();
  engine::ui::Text* label = mLabel.get();
  if (label == nullptr) return;
  const game::frontend::UIText* styled = mUiText.get();
  const game::config::UITextStyleEntry* entry = styled != nullptr ? styled->currentStyle() : nullptr;
  if (!hasInspectorLocalization()) {
    label->setText(compose ? compose() : game::Game::GetLocTxt(key));
    if (entry != nullptr) game::frontend::applyFont(*label, *entry);
  }
  // Never starts from the label's current size, or each refresh would take off another 5 points.
  const float base = entry != nullptr ? entry->fontSize : mSceneFontSize;
  label->setFontSize(localizedFontSize(base, game::Game::localizationTable().currentLanguage()));
}

UILocalizedText& followLanguage(engine::ui::Text& label, LKeys key) {
  return label.node().addComponent<UILocalizedText>(key);
}

UILocalizedText& followLanguage(engine::ui::Text& label, UILocalizedText::Compose compose) {
  return label.node().addComponent<UILocalizedText>(std::move(compose));
}

void changeLanguage(Language language) {
  // Both preferences are written before the table changes, so a listener that reads them finds the
  // new choice.
  game::PlayerPreference::setDefaultLangSelected(true);
  game::PlayerPreference::setDefaultSelectedLangCode(std::string(languageCode(language)));
  game::Game::localizationTable().setLanguage(language);
}

}  // namespace localization
