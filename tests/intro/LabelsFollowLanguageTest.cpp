// A change of language reaches every label on screen at once: after the
// switch no shown text is still a key's English text (a label whose text was
// read once, when it was built, would be).
#include <map>
#include <string>
#include <vector>

#include "IntroFixture.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "frontend/ui/UILocalizedText.h"
#include "localization/LocalizationTable.h"
#include "scenes/GameSceneUIController.h"
#include "scenes/Scenes.h"
#include "scenes/TableView.h"
#include "services/Game.h"
#include "services/PlayerPreference.h"

namespace {

using game::Game;
using game::PlayerPreference;
using game::UIScreens;
using game::UIWindows;
using localization::Language;
using localization::LKeys;

// Walks up to the root and puts each parent's name in front, so a reported label can be found in
// the scene.
std::string pathOf(const engine::Node& node) {
  std::string path = node.name();
  for (const engine::Node* up = node.parent(); up != nullptr; up = up->parent()) path = up->name() + "/" + path;
  return path;
}

// The lines of a label as the player reads them, without the markup.
std::vector<std::string> shownLines(const std::string& text) {
  // Starts with one line, so an empty text gives one empty line. As an example, "<b>Play</b>", a
  // line break and "Now" give "Play" and "Now".
  std::vector<std::string> lines(1);
  bool inTag = false;
  for (char c : text) {
    // The tag opens before the character is added and closes after it, so neither bracket gets
    // into the line.
    if (c == '<') inTag = true;
    if (!inTag && c == '\n') lines.emplace_back();
    if (!inTag && c != '\n') lines.back() += c;
    if (c == '>') inTag = false;
  }
  return lines;
}

class LabelsFollowLanguage : public introtest::IntroFixture {
 protected:
  void SetUp() override {
    // The base SetUp must run first: it attaches the store that the two preferences below are
    // written to.
    IntroFixture::SetUp();
    PlayerPreference::setIsLoggedIn(true);
    PlayerPreference::setPlayerName("Beatrice");
  }

  // Switches to German where the player sees `screen`, and lists the shown
  // lines that still read as a key's English text; back to English after.
  void switchAndLook(const std::string& screen, const std::vector<std::string>& under) {
    localization::changeLanguage(Language::de);
    app->world().advanceFrames(1);
    const auto& table = Game::localizationTable();
    // Maps an English text back to its key. A text that is the same in German is left out, since
    // it could not show whether the label followed. If two keys share an English text, the later
    // one takes the place, so the report may name the other key.
    std::map<std::string, LKeys> english;  // only texts German writes otherwise
    for (LKeys key : localization::allKeys())
      if (table.text(key, Language::en) != table.text(key, Language::de)) english[table.text(key, Language::en)] = key;
    // A path that finds no node adds nothing to the list, so the paths must match the scene's
    // names.
    for (const std::string& path : under)
      if (engine::Node* root = app->world().scenes().findNode(path)) look(*root, english, screen);
    localization::changeLanguage(Language::en);
    app->world().advanceFrames(1);
  }

  void look(engine::Node& node, const std::map<std::string, LKeys>& english, const std::string& screen) {
    // An inactive node hides everything below it, so the whole branch is skipped. A disabled text
    // is passed over as well, but its children are still looked at.
    if (!node.activeInHierarchy()) return;
    if (auto* text = node.getComponent<engine::ui::Text>(); text != nullptr && text->enabled()) {
      for (const std::string& line : shownLines(text->text())) {
        // The whole line must match, so a caption with a number after it, such as a stake, is not
        // caught here.
        auto found = english.find(line);
        if (found == english.end()) continue;
        stale.push_back(screen + ": " + pathOf(node) + " still reads \"" + line + "\" (" +
                        std::string(localization::keyName(found->second)) + ")");
      }
    }
    for (engine::Node* child : node.children()) look(*child, english, screen);
  }

  std::string report() const {
    std::string all;
    for (const std::string& line : stale) all += "\n  " + line;
    return all;
  }

  // Grows over all the screens of a test, so a single failure at the end lists every label found.
  std::vector<std::string> stale;
};

TEST_F(LabelsFollowLanguage, OnTheMenuItsScreensAndWindowsAndTheTablesOwnLabels) {
  boot();
  advance(ui().splashScreenDisplayDuration + 1.0);
  ASSERT_TRUE(screenUp(UIScreens::MainMenuScreen));
  // The dialog box is a root of its own, outside the intro's canvas, and has to be named
  // separately.
  const std::vector<std::string> intro{"IntroCanvas", "DialogBox"};
  switchAndLook("main menu", intro);

  ui().ShowSettingsScreen();
  advance(1.0);
  switchAndLook("settings", intro);
  // Back to the main menu, so the windows below open over it and not over the settings.
  ui().HandleBack();
  advance(1.0);

  using Ui = game::frontend::IntroScreenUIController;
  // Pointers to the controller's own show methods, so each window is opened, checked and closed
  // again before the next. The waits let it finish opening and closing.
  const std::pair<void (Ui::*)(), const char*> windows[] = {{&Ui::ShowGameRulesWindow, "rules"},
                                                            {&Ui::ShowHowToPlayWindow, "how to play"},
                                                            {&Ui::ShowStatisticsWindow, "statistics"},
                                                            {&Ui::ShowFreeRewardWindow, "daily reward"}};
  for (const auto& [show, name] : windows) {
    (ui().*show)();
    advance(0.8);
    switchAndLook(name, intro);
    ui().CloseWindow();
    advance(0.8);
  }

  // The table: its own labels, the switches and the help pages over it.
  ex().loadGameSceneEx(game::PlayMode::Offline);
  advance(0.2);
  ASSERT_EQ(activeSceneName(), scenes::kGameSceneName);
  auto& table = *node("Table").getComponent<scenes::TableView>();
  // Runs until the pass is offered, at most 1200 frames, because its labels cannot be checked
  // before they are shown. The assertion after the loop tells a timeout from success.
  for (int tick = 0; tick < 60 * 20 && !table.passShown(); ++tick) app->world().advanceFrames(1);
  ASSERT_TRUE(table.passShown());
  // Turned on by hand, since look skips inactive nodes and no one knocks in this test.
  table.mKnockAnimation->setActive(true);
  const std::vector<std::string> tableParts{"Table"};
  switchAndLook("the table", tableParts);
  table.mKnockAnimation->setActive(false);

  auto& hud = *node("HUD").getComponent<scenes::GameSceneUIController>();
  hud.TogglePauseScreen();
  advance(1.0);
  // Just the two switches are looked at here, not the whole pause screen.
  switchAndLook("pause", {"HUD/PauseScreen/Box/MusicRow/Switch", "HUD/PauseScreen/Box/SfxRow/Switch"});
  hud.ShowGameRulesWindow();
  advance(1.0);
  switchAndLook("the table's rules", {"HUD/GameRulesWindow"});
  // The rules are closed before the next help page opens, so each is checked by itself.
  hud.CloseWindow();
  advance(1.0);
  hud.ShowHowToPlayWindow();
  advance(1.0);
  switchAndLook("the table's how to play", {"HUD/HowToPlayWindow"});

  EXPECT_TRUE(stale.empty()) << stale.size() << " texts did not follow the language:" << report();
}

}  // namespace
