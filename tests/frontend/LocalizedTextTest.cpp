/*
 * Checks that labels change their text and font size with the language. Labels are made either
 * with a style and a localizing component, or in code through followLanguage with a key or a
 * composing function. Each test switches the language and reads the labels back, taking expected
 * words from the same table, so a new translation breaks nothing. Away from English a label is 5
 * points smaller, but the reduction does not take it below 14.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Text.h"
#include "frontend/ui/UILocalizedText.h"
#include "frontend/ui/UIText.h"
#include "localization/LocalizationTable.h"

namespace {

using game::Game;
using localization::Language;
using localization::LKeys;

class LocalizedText : public frontendtest::UiFixture {
 protected:
  // Two components of one node: the text as drawn and the styling that gives its base size. The
  // node owns both.
  struct Label {
    engine::ui::Text* text;
    game::frontend::UIText* styled;
  };

  // The scene text and the override flag are set before UILocalizedText is added, because that
  // component may write the text straight away: tests read it without running a frame.
  Label makeLabel(LKeys key, bool overrideLocalization, const char* sceneText = "") {
    engine::Node& node = engine::ui::createUiNode(canvas, "Label", {400.0f, 60.0f});
    auto& text = node.addComponent<engine::ui::Text>();
    text.setText(sceneText);
    auto& styled = node.addComponent<game::frontend::UIText>(game::config::GameSkinData::styles().text("Body"));
    styled.overrideLocalization = overrideLocalization;
    node.addComponent<localization::UILocalizedText>(key);
    return {&text, &styled};
  }

  static float styleSize(const Label& label) { return label.styled->currentStyle()->fontSize; }
  static std::string text(LKeys key, Language language) { return Game::localizationTable().text(key, language); }
};

TEST_F(LocalizedText, FollowsTheLanguageWithFiveSmallerPointsAwayFromEnglish) {
  const Label play = makeLabel(LKeys::PLAY, false);
  const Label kept = makeLabel(LKeys::PLAY, true, "Gin!");
  EXPECT_EQ(play.text->text(), text(LKeys::PLAY, Language::en));
  EXPECT_FLOAT_EQ(play.text->fontSize(), styleSize(play));

  // Several reduced languages in a row show that the 5 points are taken from the style's size and
  // do not pile up: a size of 30 gives 25 in French and again 25 in German. English comes last and
  // must restore the full size.
  for (Language language : {Language::fr, Language::de, Language::es, Language::it, Language::pt, Language::en}) {
    SCOPED_TRACE(std::string(localization::languageCode(language)));
    localization::changeLanguage(language);
    const float expectedSize = styleSize(play) - (language == Language::en ? 0.0f : 5.0f);
    EXPECT_EQ(play.text->text(), text(LKeys::PLAY, language));
    EXPECT_FLOAT_EQ(play.text->fontSize(), expectedSize);
    EXPECT_EQ(kept.text->text(), "Gin!") << "overrideLocalization keeps the scene text";
    EXPECT_FLOAT_EQ(kept.text->fontSize(), expectedSize) << "but follows the size rule";
    // Changing the language also stores the choice as the player's preference.
    EXPECT_EQ(game::PlayerPreference::defaultSelectedLangCode(), localization::languageCode(language));
  }
  EXPECT_TRUE(game::PlayerPreference::defaultLangSelected());
}

TEST_F(LocalizedText, ADisabledLabelCatchesUpWhenEnabledAgain) {
  const Label label = makeLabel(LKeys::SETTINGS, false);
  // If both languages had the same word, the checks below could not tell a stale label from a
  // fresh one.
  ASSERT_NE(text(LKeys::SETTINGS, Language::en), text(LKeys::SETTINGS, Language::de));
  label.text->node().setActive(false);
  localization::changeLanguage(Language::de);
  EXPECT_EQ(label.text->text(), text(LKeys::SETTINGS, Language::en));
  // Activating the node brings text and size up to date within the call, with no frame in between.
  label.text->node().setActive(true);
  EXPECT_EQ(label.text->text(), text(LKeys::SETTINGS, Language::de));
  EXPECT_FLOAT_EQ(label.text->fontSize(), styleSize(label) - 5.0f);
}

// Sizes made in code, with no style: the reduction stops at 14 points, and
// a label made smaller than that on purpose keeps its size.
TEST_F(LocalizedText, TheReductionNeverTakesALabelBelowFourteenPoints) {
  struct Case {
    float made;
    float elsewhere;  // in every language but English
  };
  // 34 loses the full 5 points and 19 lands exactly on 14. 17 and 16 would fall to 12 and 11, so
  // they stop at 14, while 12 is already below the floor and must not be raised to it.
  const Case cases[] = {{34.0f, 29.0f}, {19.0f, 14.0f}, {17.0f, 14.0f}, {16.0f, 14.0f}, {14.0f, 14.0f}, {12.0f, 12.0f}};
  std::vector<engine::ui::Text*> labels;
  for (const Case& c : cases) {
    engine::Node& node = engine::ui::createUiNode(canvas, "Plain", {300.0f, 40.0f});
    auto& text = node.addComponent<engine::ui::Text>();
    // Set before followLanguage, since this is the English size from which the others are worked
    // out.
    text.setFontSize(c.made);
    localization::followLanguage(text, LKeys::SETTINGS);
    labels.push_back(&text);
  }
  // English sits in the middle to prove that the made size is remembered: 17 goes to 14, back to
  // 17 and to 14 again.
  for (Language language : {Language::de, Language::en, Language::pt}) {
    SCOPED_TRACE(std::string(localization::languageCode(language)));
    localization::changeLanguage(language);
    for (size_t i = 0; i < labels.size(); ++i) {
      const float expected = language == Language::en ? cases[i].made : cases[i].elsewhere;
      EXPECT_FLOAT_EQ(labels[i]->fontSize(), expected) << "made at " << cases[i].made;
      EXPECT_FLOAT_EQ(localization::localizedFontSize(cases[i].made, language), expected);
      EXPECT_EQ(labels[i]->text(), text(LKeys::SETTINGS, language));
    }
  }
}

TEST_F(LocalizedText, AComposedLabelIsPutTogetherAgainInTheNewLanguage) {
  engine::Node& node = engine::ui::createUiNode(canvas, "Composed", {600.0f, 80.0f});
  auto& label = node.addComponent<engine::ui::Text>();
  label.setFontSize(20.0f);
  // The function looks up its words each time it is called, so a language change can run it again;
  // a string built once would stay English.
  localization::followLanguage(
      label, [] { return "<b>" + Game::GetLocTxt(LKeys::GAMERULES) + "</b>\n" + Game::GetLocTxt(LKeys::HOWTOPLAY); });
  EXPECT_EQ(label.text(),
            "<b>" + text(LKeys::GAMERULES, Language::en) + "</b>\n" + text(LKeys::HOWTOPLAY, Language::en));
  localization::changeLanguage(Language::it);
  EXPECT_EQ(label.text(),
            "<b>" + text(LKeys::GAMERULES, Language::it) + "</b>\n" + text(LKeys::HOWTOPLAY, Language::it));
  // 20 less 5 is 15, so composed labels follow the same size rule.
  EXPECT_FLOAT_EQ(label.fontSize(), 15.0f);
}

}  // namespace
