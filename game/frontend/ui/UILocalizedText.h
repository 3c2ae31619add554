#pragma once
// Drives a label by a localization key: the label shows the key's text in the
// current language and follows every language change while enabled (a
// disabled one catches up when enabled again). The size is the style's size,
// 5 points smaller in every language but English, whose words are shorter.
// A label whose UIText sets overrideLocalization keeps its scene text and
// follows only the size rule.
//
//   label.addComponent<localization::UILocalizedText>(LKeys::PLAY);
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "frontend/ui/UIText.h"
#include "localization/LKeys.h"
#include "localization/LanguageChangedEvent.h"

namespace localization {

inline constexpr float kNonEnglishFontReduction = 5.0f;

class UILocalizedText : public engine::Component {
 public:
  explicit UILocalizedText(LKeys key = LKeys::TITLE) : key(key) {}

  LKeys key;

  engine::ui::Text* textLabel() const { return mLabel.get(); }
  game::frontend::UIText* uiText() const { return mUiText.get(); }
  bool hasInspectorLocalization() const { return mUiText && mUiText->overrideLocalization; }

  void Refresh();

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  void findParts();

  engine::Ref<engine::ui::Text> mLabel;
  engine::Ref<game::frontend::UIText> mUiText;
  float mSceneFontSize = 0.0f;  // the size to start from when there is no style
  LanguageChangedEvent::Id mListener = 0;
};

// The player's choice: stored in the preferences, then every live localized
// label follows.
void changeLanguage(Language language);

}  // namespace localization
