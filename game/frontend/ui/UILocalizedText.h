#pragma once
// Drives a label by a localization key: the label shows the key's text in the
// current language and follows every language change while enabled (a
// disabled one catches up when enabled again). The size is the style's size,
// 5 points smaller in every language but English, whose words are shorter,
// though never made smaller than 14 points that way: below that a text is
// hard to read at the design size, and the layout makes room instead.
// A label whose UIText sets overrideLocalization keeps its scene text and
// follows only the size rule. A label whose text is put together from
// several keys (a heading and its paragraph, a caption and a number) is given
// the function that composes it, and re-reads that instead.
//
//   label.addComponent<localization::UILocalizedText>(LKeys::PLAY);
//   localization::followLanguage(caption, LKeys::PASS);
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "frontend/ui/UIText.h"
#include "localization/LKeys.h"
#include "localization/LanguageChangedEvent.h"

namespace localization {

inline constexpr float kNonEnglishFontReduction = 5.0f;
inline constexpr float kSmallestReducedFontSize = 14.0f;

// The size a label of `styleSize` is shown at in a language.
float localizedFontSize(float styleSize, Language language);

class UILocalizedText : public engine::Component {
 public:
  using Compose = std::function<std::string()>;
  explicit UILocalizedText(LKeys key = LKeys::TITLE) : key(key) {}
  explicit UILocalizedText(Compose compose) : compose(std::move(compose)) {}

  LKeys key = LKeys::TITLE;
  // When set, the text is what this returns in the current language, not the key's.
  Compose compose;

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

// Makes a label built in code show the key's text, or the composed text,
// and follow the language from now on.
UILocalizedText& followLanguage(engine::ui::Text& label, LKeys key);
UILocalizedText& followLanguage(engine::ui::Text& label, UILocalizedText::Compose compose);

// The player's choice: stored in the preferences, then every live localized
// label follows.
void changeLanguage(Language language);

}  // namespace localization
