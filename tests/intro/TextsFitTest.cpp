// Every screen the player meets, in each of the six languages, drawn through
// SDL's offscreen driver with the software renderer at 1280 x 720: each text
// that shows must fit its box (no line spilling out, no word split across
// lines) and be drawn at 14 pixels or more.
#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "IntroFixture.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/intro/GuestName.h"
#include "frontend/ui/DialogBox.h"
#include "localization/LocalizationTable.h"
#include "match/GameScene.h"
#include "scenes/GameSceneUIController.h"
#include "scenes/Scenes.h"
#include "scenes/TableView.h"
#include "scenes/UIGameOverPanel.h"
#include "services/Game.h"
#include "services/GameConsts.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "tests/match/DealOrder.h"

namespace {

using game::Game;
using game::PlayerPreference;
using game::PlayMode;
using game::UIScreens;
using game::UIWindows;
using localization::Language;

// Compared with the smallest size used anywhere in a text, so a label shrunk in one place only
// still counts: 14 passes, 13 is reported.
constexpr int kSmallestPixels = 14;

// Slack in design units at each screen edge: a box may start at -1 or end at 1281 across, and
// anything further out is reported.
constexpr float kEdgeTolerance = 1.0f;

// Climbs to the root and puts each parent's name in front, so labels that share a name in
// different windows can be told apart in the report.
std::string pathOf(const engine::Node& node) {
  std::string path = node.name();
  for (const engine::Node* up = node.parent(); up != nullptr; up = up->parent()) path = up->name() + "/" + path;
  return path;
}

// The opacity the node is drawn with, through its canvas groups.
float groupOpacity(const engine::Node& node) {
  // The alphas multiply, the node's own group included: two nested groups at 0.5 give 0.25, and no
  // group at all gives 1. The text's own colour is not part of this; inspect() tests it
  // separately.
  float opacity = 1.0f;
  for (const engine::Node* at = &node; at != nullptr; at = at->parent())
    if (const auto* group = at->getComponent<engine::ui::CanvasGroup>()) opacity *= group->alpha();
  return opacity;
}

// The text's box on the design canvas.
engine::render::RectF canvasBox(const engine::ui::RectTransform& rect) {
  const engine::render::RectF local = rect.rect();
  const engine::render::Affine toDesign = rect.toDesign();
  // Two opposite corners are enough as long as the transform only moves, scales or flips. A flip
  // swaps the corners, so the result takes the smaller coordinate and the absolute difference to
  // keep width and height positive.
  const engine::Vec2 a = toDesign.apply({local.x, local.y});
  const engine::Vec2 b = toDesign.apply({local.x + local.width, local.y + local.height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

}  // namespace

namespace localization {
// Parameters read as their language codes in the test's output.
void PrintTo(Language language, std::ostream* out) { *out << languageCode(language); }
}  // namespace localization

namespace {

// Runs once per language. Misfits are gathered in mFaults instead of failing on the spot, so one
// run lists them for all the screens it walks through.
class TextsFit : public introtest::IntroFixture, public testing::WithParamInterface<Language> {
 protected:
  void SetUp() override {
    IntroFixture::SetUp();
    // Stored before the test calls boot(), so that the very first screen is already drawn in the
    // language under test.
    PlayerPreference::setDefaultLangSelected(true);
    PlayerPreference::setDefaultSelectedLangCode(std::string(localization::languageCode(GetParam())));
  }

  // Draws the frame and records every shown text that does not fit.
  void check(const std::string& screen) {
    SCOPED_TRACE(screen);
    // Asked for explicitly, so the check does not depend on whether anything changed since the
    // last frame.
    app->requestRedraw();
    app->frame();
    ++mScreensChecked;
    // A picture is saved only if this screen added something new. Labels already reported from an
    // earlier screen add nothing, so they bring no second picture.
    const size_t before = mFaults.size();
    for (engine::Scene* scene : app->world().scenes().loadedScenes())
      for (engine::Node* root : scene->roots()) visit(*root, screen);
    if (mFaults.size() > before) mFaults.push_back("  (picture: " + savePicture(screen) + ")");
  }

  void visit(engine::Node& node, const std::string& screen) {
    // An inactive node hides its whole subtree, so the walk stops here. A disabled text below
    // skips only itself, and its children are still visited.
    if (!node.activeInHierarchy()) return;
    if (auto* text = node.getComponent<engine::ui::Text>(); text != nullptr && text->enabled()) inspect(*text, screen);
    for (engine::Node* child : node.children()) visit(*child, screen);
  }

  void inspect(engine::ui::Text& text, const std::string& screen) {
    // Text faded to 5 percent or less, by its own colour or by its groups, counts as not shown, so
    // the labels of faded-out windows are not measured.
    if (text.text().empty() || text.color().a <= 0.05f || groupOpacity(text.node()) <= 0.05f) return;
    const engine::ui::TextFit fit = text.fit();
    if (fit.smallestPixelSize == 0) return;  // only spaces
    std::vector<std::string> faults;
    if (fit.smallestPixelSize < kSmallestPixels)
      faults.push_back("drawn at " + std::to_string(fit.smallestPixelSize) + " px");
    if (fit.overflows) {
      std::ostringstream out;
      out << "takes " << fit.used.x << " x " << fit.used.y << " of " << fit.room.x << " x " << fit.room.y;
      faults.push_back(out.str());
    }
    if (fit.breaksWord) faults.push_back("splits a word");
    // Separate from the overflow test: a text can fill its box correctly while the box itself lies
    // partly outside the 1280 x 720 canvas.
    if (const auto* rect = text.node().getComponent<engine::ui::RectTransform>()) {
      const engine::render::RectF box = canvasBox(*rect);
      if (box.x < -kEdgeTolerance || box.y < -kEdgeTolerance || box.x + box.width > 1280.0f + kEdgeTolerance ||
          box.y + box.height > 720.0f + kEdgeTolerance)
        faults.push_back("box leaves the screen");
    }
    if (faults.empty()) return;
    // The line holds path, words and faults but not the screen, and serves as the key for
    // duplicates. The same label with other words or another size makes a new line and is reported
    // again.
    std::string line = pathOf(text.node()) + " \"" + text.text() + "\":";
    for (const std::string& fault : faults) line += " " + fault + ";";
    // A label seen on several screens is told once, with the first of them.
    if (mReported.insert(line).second) mFaults.push_back(screen + ": " + line);
  }

  // The picture of a screen with a text that does not fit, for a look.
  std::string savePicture(const std::string& screen) {
    // Everything but letters and digits becomes a hyphen, so "the table, quit?" is saved as
    // "the-table--quit-.png". The cast is needed because isalnum is undefined for negative char
    // values.
    std::string name = screen;
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    const std::filesystem::path file = std::filesystem::path(GINRUMMY_TEST_OUTPUT_DIR) / "texts-fit" /
                                       std::string(localization::languageCode(GetParam())) / (name + ".png");
    std::filesystem::create_directories(file.parent_path());
    app->saveScreenshot(file);
    return file.string();
  }

  void closeWindow() {
    ui().CloseWindow();
    advance(0.8);
  }

  // Takes the controller's show method as a member pointer. The window must be up before it is
  // checked, or another screen would be measured under its name. It is closed again so that the
  // next one starts from the menu.
  void openWindow(const char* name, void (game::frontend::IntroScreenUIController::*show)(), UIWindows which) {
    (ui().*show)();
    advance(0.8);
    ASSERT_TRUE(windowUp(which)) << name;
    check(name);
    closeWindow();
  }

  // Call these three only once the game scene is loaded: each finds its node by name anew and
  // dereferences the component.
  scenes::GameSceneUIController& hud() const { return *node("HUD").getComponent<scenes::GameSceneUIController>(); }
  match::GameScene& table() const { return *node("Table").getComponent<match::GameScene>(); }
  scenes::TableView& view() const { return *node("Table").getComponent<scenes::TableView>(); }

  std::string report() const {
    std::string all;
    for (const std::string& fault : mFaults) all += "\n  " + fault;
    return all;
  }

  int mScreensChecked = 0;
  std::set<std::string> mReported;
  std::vector<std::string> mFaults;
};

// One long walk, because each step needs the state left by the last: the guest name opens the
// menu, and the menu opens the table. Every window or dialog is closed before the next step.
TEST_P(TextsFit, OnEveryScreenOfTheMenuAndTheTable) {
  // The way in: the splash, the guest window and what it says back.
  boot();
  advance(0.4);
  check("splash");
  advance(ui().splashScreenDisplayDuration + 0.2);
  ASSERT_TRUE(windowUp(UIWindows::GuestLoginWindow));
  check("guest window");
  auto& field = *ui().guestNameField;
  field.onTextInput("\xF0\x9F\x83\x8F");  // a playing-card emoji: refused
  advance(0.6);
  check("guest window, a character refused");
  // Four characters over the limit, whatever the limit is, so the test follows the constant if it
  // changes.
  field.onTextInput(std::string(game::frontend::kMaxGuestNameLength + 4, 'W'));
  advance(0.6);
  check("guest window, a name too long");
  field.setText("a");
  ui().SubmitUserName();
  advance(0.6);
  ASSERT_TRUE(dialogUp());
  check("guest window, a name too short");
  answerDialog(true);
  // An accepted name of 30 characters, so labels that show the player's name are measured with a
  // long one.
  field.setText("Wolfeschlegelstein Maximiliano");
  ui().SubmitUserName();
  advance(1.5);
  ASSERT_TRUE(screenUp(UIScreens::MainMenuScreen));
  check("main menu");

  ui().ShowSettingsScreen();
  advance(1.0);
  ASSERT_TRUE(screenUp(UIScreens::SettingsScreen));
  check("settings");
  ui().HandleBack();
  advance(1.0);
  ASSERT_TRUE(screenUp(UIScreens::MainMenuScreen));

  using Ui = game::frontend::IntroScreenUIController;
  openWindow("rules", &Ui::ShowGameRulesWindow, UIWindows::GameRulesWindow);
  openWindow("how to play", &Ui::ShowHowToPlayWindow, UIWindows::HowToPlayWindow);
  openWindow("statistics", &Ui::ShowStatisticsWindow, UIWindows::ProfileWindow);
  // The online edition's profile with its edit button, and the window it opens.
  ui().ShowStatisticsWindow();
  // Switched on by hand, since this walk does not set up the online mode.
  ui().profileUpdateButton->setActive(true);
  advance(0.8);
  check("profile");
  closeWindow();
  ui().ShowWindow(UIWindows::UpdateProfileWindow, nullptr, false);
  advance(0.8);
  ASSERT_TRUE(windowUp(UIWindows::UpdateProfileWindow));
  check("update profile");
  ui().HideWindow(UIWindows::UpdateProfileWindow, nullptr);
  advance(0.8);
  ui().ShowWindow(UIWindows::KikiAdsWindow, nullptr, false);
  advance(0.8);
  ASSERT_TRUE(windowUp(UIWindows::KikiAdsWindow));
  check("cross-promotion banner");
  closeWindow();
  // Opened directly, because ShowStoreWindow can refuse the store when there is no login.
  ui().ShowWindow(UIWindows::StoreWindow, nullptr, false);
  advance(0.8);
  ASSERT_TRUE(windowUp(UIWindows::StoreWindow));
  check("store");
  closeWindow();
  openWindow("daily reward", &Ui::ShowFreeRewardWindow, UIWindows::DailyRewardWindow);

  ex().onChangeBetTap(PlayMode::Online);
  advance(0.8);
  ASSERT_TRUE(windowUp(UIWindows::BetSelectionWindow));
  check("stakes");
  // A stake above the new player's coins, so the choice ends in the refusal dialog.
  ex().onChooseBetAmount(5000);
  advance(0.6);
  ASSERT_TRUE(dialogUp());
  check("stakes, not enough coins");
  answerDialog(true);
  closeWindow();

  // Too few coins for an offline table, so the load stops at a dialog. The balance is raised to
  // 1000 afterwards, or the real load further down would be refused too.
  PlayerPreference::setCoins(50);
  ex().loadGameSceneEx(PlayMode::Offline);
  ASSERT_TRUE(dialogUp());
  check("not enough coins to play");
  answerDialog(true);
  PlayerPreference::setCoins(1000);

  pressBack();
  ASSERT_TRUE(dialogUp());
  advance(0.6);
  check("quit?");
  answerDialog(false);

  // The table, from the menu as the player gets there, with a hand that can
  // knock at once after taking the upcard.
  ex().loadGameSceneEx(PlayMode::Offline);
  // Steps one frame at a time and stops as soon as the table exists, because the deck has to be
  // stacked before the cards are dealt. A longer advance could run past that moment.
  for (int frame = 0; frame < 30 && app->world().scenes().findNode("Table") == nullptr; ++frame)
    app->world().advanceFrames(1);
  ASSERT_EQ(activeSceneName(), scenes::kGameSceneName);
  app->world().advanceFrames(1);
  // The first hand holds three runs, 2-3-4 of clubs, 5-6-7 of hearts and 8-9-10 of spades, plus an
  // ace. Once the king of spades is taken and discarded, only the ace's one point is unmatched,
  // well within gin rummy's usual knocking limit of ten.
  table().mCardsDeck.setDeck(
      gametest::dealOrder({"2,c,", "3,c,", "4,c,", "5,h,", "6,h,", "7,h,", "8,s,", "9,s,", "10,s,", "a,d,"},
                          {"2,d,", "6,c,", "8,h,", "q,s,", "4,d,", "9,c,", "j,h,", "3,s,", "7,d,", "k,c,"}, "k,s,"));
  // Waits at most 1200 frames, 20 seconds at 60 a second, for the deal to end and the pass button
  // to show on the player's turn.
  for (int tick = 0; tick < 60 * 20 && !(table().mIsMyTurn && view().passShown()); ++tick)
    app->world().advanceFrames(1);
  ASSERT_TRUE(view().passShown());
  check("the table, the first pick");
  table().onDeckTap();  // not allowed in the first pick: the table says why
  advance(0.6);
  check("the table, a move refused");
  // The upcard on the pile, tapped where the player sees it.
  app->input().pointerMove({732, 330});
  // Pressed and released at one point so that it counts as a tap. The position is fixed on the
  // design canvas and must follow if the pile is moved.
  app->input().pointerDown({732, 330});
  app->input().pointerUp({732, 330});
  advance(1.5);
  ASSERT_TRUE(view().mKnockButton->node().activeSelf());
  check("the table, ready to knock");
  hud().TogglePauseScreen();
  advance(1.0);
  check("pause");
  hud().ShowGameRulesWindow();
  advance(1.0);
  check("the table's rules");
  hud().CloseWindow();
  advance(1.0);
  hud().ShowHowToPlayWindow();
  advance(1.0);
  check("the table's how to play");
  hud().CloseWindow();
  advance(1.0);
  // The same call that opened the pause screen closes it, so the round can go on to the knock.
  hud().TogglePauseScreen();
  advance(1.0);
  table().onKnock();
  // The knock plays out over many frames, so this waits up to 1800 of them for the result panel,
  // then three seconds more before measuring it.
  for (int tick = 0; tick < 60 * 30 && !hud().mGameOverPanel->node().activeInHierarchy(); ++tick)
    app->world().advanceFrames(1);
  advance(3.0);
  check("the round's result");
  hud().QuitGame();
  advance(0.8);
  check("the table, quit?");

  // A full walk makes 27 checks. This lower bound keeps an empty fault list from passing when few
  // screens were looked at.
  EXPECT_GE(mScreensChecked, 22);
  EXPECT_TRUE(mFaults.empty()) << mFaults.size() << " texts do not fit:" << report();
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, TextsFit, testing::ValuesIn(localization::allLanguages()),
                         [](const testing::TestParamInfo<Language>& info) {
                           // The code becomes the end of the test's name, where GoogleTest accepts
                           // only letters, digits and underscores.
                           return std::string(localization::languageCode(info.param));
                         });

}  // namespace
