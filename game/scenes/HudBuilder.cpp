// The HUD over the table: the top bar, the gameplay, pause and game-over
// screens, the help windows and the dialog layer.
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"
#include "frontend/ui/UILocalizedText.h"
#include "scenes/GameSceneUIController.h"
#include "scenes/HelpWindows.h"
#include "scenes/IntroSceneBuilder.h"
#include "scenes/SceneServices.h"
#include "scenes/Scenes.h"
#include "scenes/TableDialogs.h"
#include "scenes/UIChatPopup.h"
#include "scenes/UIFriendsPanel.h"
#include "scenes/UiKit.h"
#include "services/FacebookManager.h"
#include "services/GameConsts.h"
#include "services/PlayerPreference.h"

namespace scenes {

using engine::Node;
using engine::render::HorizontalAlign;
using localization::LKeys;
namespace palette = kit::palette;

namespace {

// Registers the node under its enum value, which must stay below the size of hud.screens. The
// canvas group is there for the fade in showScreen, which skips the fade on a node without one.
// Screens start hidden; the controller's start brings up the gameplay screen.
Node& screen(Node& root, const char* name, GameSceneUIController& hud, UIScreens which) {
  Node& node = kit::place(root, name, {0, 0, 1280, 720});
  node.addComponent<engine::ui::CanvasGroup>();
  node.setActive(false);
  hud.screens[size_t(which)] = &node;
  return node;
}

// A corner radius of half the size turns the square panel into a disc: a size of 28 gives a radius
// of 14.
void coin(Node& parent, const char* name, engine::Vec2 at, float size) {
  kit::panel(kit::placeAt(parent, name, at, {size, size}), palette::gold, size * 0.5f, 2.5f, palette::goldDeep)
      .setRaycastTarget(false);
}

// These widgets hang directly on the HUD root, not on a screen, so showScreen does not switch them
// off. They are built before the screens, which therefore lie above them and cover them when
// dimmed.
void buildTopBar(Node& root, GameSceneUIController& hud) {
  kit::button(root, "PauseButton", {20, 20, 58, 58}, {0.1f, 0.12f, 0.14f, 0.8f}, "II", 24.0f,
              [&hud] { hud.TogglePauseScreen(); });
  Node& coins = kit::place(root, "Coins", {1050, 20, 210, 46});
  kit::panel(coins, {0, 0, 0, 0.55f}, 23.0f, 1.5f, {1.0f, 0.8f, 0.3f, 0.6f}).setRaycastTarget(false);
  coin(coins, "Coin", {24, 23}, 28);
  // Aligned to the right, so a longer amount grows to the left, towards the coin, while its last
  // digit stays in place.
  hud.gamePlayScreenCoinsLabel =
      &kit::labelAt(coins, "Amount", {46, 0, 150, 46}, "0", 23.0f, palette::gold, HorizontalAlign::Right, true);
  // Under the score board, where it hides nothing.
  Node& ping = kit::place(root, "Ping", {1050, 214, 210, 24});
  // The text goes on the ping node itself and not on a child, because OnRelayPingBroadcast looks
  // for it there. The 0ms is not seen, as the node stays hidden until a real value arrives.
  kit::label(ping, localize(LKeys::PING) + ": 0ms", 15.0f, palette::muted);
  ping.setActive(false);
  hud.pingLabel = &ping;
  Node& chat = kit::place(root, "ChatButton", {20, 92, 58, 58});
  // No press handler is attached at this point; the node is handed on through hud.mChatButton, and
  // the controller decides when it shows.
  kit::panel(chat, palette::pass, 29.0f);
  chat.setActive(false);
  hud.mChatButton = &chat;
  Node& friends = kit::button(root, "FriendsButton", {20, 164, 58, 58}, palette::calm, "\xE2\x99\xA5", 28.0f, [&hud] {
                    hud.ShowFriendsWindow();
                  }).node();
  friends.setActive(false);
  hud.friendsButton = &friends;
  // A player of the social login posts a picture of the table to the network.
  Node& share = kit::button(root, "ShareButton", {92, 164, 58, 58}, palette::calm, "\xE2\x86\x97", 28.0f, [] {
                  if (auto* fb = game::FacebookManager::instance) fb->ShareScreenshot();
                }).node();
  const game::FacebookManager* fb = game::FacebookManager::instance;
  // Decided once, while the HUD is built: the manager must exist, be logged in, and be the login
  // the player chose. A login that changes later does not alter this button here.
  share.setActive(fb && fb->isLoggedIn() && game::PlayerPreference::loginType() == game::LoginType::Facebook);
}

void buildGameplayScreen(Node& root, GameSceneUIController& hud) {
  // Gets no full-size panel, unlike the pause and game-over screens, so the table on the canvas
  // below stays visible and can be touched. The panels placed on it turn off their raycasts for
  // the same reason.
  Node& s = screen(root, "GameplayScreen", hud, UIScreens::GameplayScreen);
  s.getComponent<engine::ui::CanvasGroup>()->setBlocksRaycasts(true);
  Node& board = kit::place(s, "ScoreBoard", {1050, 78, 210, 132});
  kit::panel(board, {0, 0, 0, 0.5f}, 18.0f, 1.5f, {1, 1, 1, 0.18f}).setRaycastTarget(false);
  localization::followLanguage(kit::labelAt(board, "RoundCaption", {14, 8, 110, 30}, localize(LKeys::ROUND), 18.0f,
                                            palette::muted, HorizontalAlign::Left),
                               LKeys::ROUND);
  // Starts in the form updateRound writes, a number sign and the round, so the board reads
  // correctly before the first update.
  hud.mRound =
      &kit::labelAt(board, "Round", {110, 8, 86, 30}, "#1", 20.0f, palette::paper, HorizontalAlign::Right, true);
  localization::followLanguage(kit::labelAt(board, "YouCaption", {14, 44, 110, 30}, localize(LKeys::YOU), 18.0f,
                                            palette::muted, HorizontalAlign::Left),
                               LKeys::YOU);
  hud.mPointsYOU =
      &kit::labelAt(board, "PointsYou", {110, 44, 86, 30}, "0", 22.0f, palette::gold, HorizontalAlign::Right, true);
  localization::followLanguage(kit::labelAt(board, "OppntCaption", {14, 78, 120, 30}, localize(LKeys::OPPNT), 18.0f,
                                            palette::muted, HorizontalAlign::Left),
                               LKeys::OPPNT);
  hud.mPointsOPPNT =
      &kit::labelAt(board, "PointsOppnt", {110, 78, 86, 30}, "0", 22.0f, palette::gold, HorizontalAlign::Right, true);
  // The points needed to win are written once and no pointer is kept, since the value does not
  // change during a match.
  kit::labelAt(board, "Target", {14, 104, 182, 24}, "/ " + std::to_string(game::GameConsts::MATCH_POINT), 14.0f,
               palette::muted, HorizontalAlign::Right);

  Node& pot = kit::place(s, "Pot", {60, 272, 170, 116});
  kit::panel(pot, {0, 0, 0, 0.42f}, 20.0f, 1.5f, {1.0f, 0.8f, 0.3f, 0.45f}).setRaycastTarget(false);
  // Holds the chips and nothing else, because updateBetAmount drops every child of this node. A
  // caption placed here would bounce along with them.
  Node& chips = kit::place(pot, "Chips", {0, 0, 170, 60});
  const engine::Color chipColors[] = {
      {0.85f, 0.2f, 0.2f, 1}, {0.2f, 0.45f, 0.85f, 1}, {0.15f, 0.6f, 0.3f, 1}, palette::gold};
  // The centres run 52, 74, 96, 118 in x and alternate between 34 and 30 in y. At 34 wide and 22
  // apart, neighbours overlap by 12 units and look like a loose heap. The count has to match the
  // number of entries in chipColors.
  for (int i = 0; i < 4; ++i) {
    Node& chip = kit::placeAt(chips, ("Chip" + std::to_string(i)).c_str(),
                              {52.0f + 22.0f * float(i), 34.0f - 4.0f * float(i % 2)}, {34, 34});
    kit::panel(chip, chipColors[i], 17.0f, 4.0f, {1, 1, 1, 0.85f}).setRaycastTarget(false);
  }
  hud.chipsAnimation = &chips;
  localization::followLanguage(
      kit::labelAt(pot, "Caption", {0, 60, 70, 46}, localize(LKeys::BET), 16.0f, palette::muted), LKeys::BET);
  hud.mBetAmount =
      &kit::labelAt(pot, "Amount", {60, 60, 100, 46}, "0", 26.0f, palette::gold, HorizontalAlign::Center, true);
}

void buildPauseScreen(Node& root, GameSceneUIController& hud) {
  Node& s = screen(root, "PauseScreen", hud, UIScreens::PauseScreen);
  // Dims the table and, with its raycasts left on, keeps touches from reaching the cards while the
  // game is paused.
  kit::panel(s, {0, 0, 0, 0.62f});
  Node& box = kit::placeAt(s, "Box", {640, 360}, {460, 520});
  kit::panel(box, palette::panel, 26.0f, 2.0f, {1.0f, 0.8f, 0.3f, 0.5f});
  localization::followLanguage(kit::labelAt(box, "Title", {0, 20, 460, 50}, localize(LKeys::GAMEPAUSED), 34.0f,
                                            palette::gold, HorizontalAlign::Center, true),
                               LKeys::GAMEPAUSED);
  // Builds one captioned switch and stores it through the reference to the hud's pointer, so the
  // controller can set it when the pause screen opens. The handler is a template parameter, so
  // each row passes its own lambda.
  auto toggleRow = [&](const char* name, float y, LKeys caption, engine::ui::Toggle*& out, auto onFlip) {
    Node& row = kit::place(box, name, {60, y, 340, 52});
    kit::panel(row, {1, 1, 1, 0.06f}, 14.0f);
    localization::followLanguage(
        kit::labelAt(row, "Caption", {18, 0, 240, 52}, localize(caption), 21.0f, palette::paper, HorizontalAlign::Left),
        caption);
    auto& toggle = kit::onOffSwitch(row, "Switch", {254, 10, 76, 32}, palette::calm, palette::paper);
    // The switch's new value is ignored on purpose: the controller flips the stored setting itself
    // and then sets the switch from it.
    toggle.onValueChanged.subscribe([onFlip](bool) { onFlip(); });
    out = &toggle;
  };
  toggleRow("MusicRow", 96, LKeys::MUSIC, hud.toggleMusicTickMark, [&hud] { hud.ToggleMusic(); });
  toggleRow("SfxRow", 158, LKeys::SFX, hud.toggleSFXTickMark, [&hud] { hud.ToggleSFX(); });
  // The help windows open over the pause screen, which stays active beneath them, so closing one
  // returns the player to this menu.
  kit::followLanguage(kit::button(box, "Rules", {60, 230, 340, 52}, {0.25f, 0.3f, 0.38f, 1}, localize(LKeys::GAMERULES),
                                  21.0f, [&hud] { hud.ShowGameRulesWindow(); }),
                      LKeys::GAMERULES);
  kit::followLanguage(kit::button(box, "HowToPlay", {60, 292, 340, 52}, {0.25f, 0.3f, 0.38f, 1},
                                  localize(LKeys::HOWTOPLAY), 21.0f, [&hud] { hud.ShowHowToPlayWindow(); }),
                      LKeys::HOWTOPLAY);
  // Uses the same call as the pause button; with the game paused, it takes the branch that closes
  // any window and returns to the table.
  kit::followLanguage(kit::button(box, "Resume", {60, 366, 340, 56}, palette::calm, localize(LKeys::RESUME), 23.0f,
                                  [&hud] { hud.TogglePauseScreen(); }),
                      LKeys::RESUME);
  // Only opens the confirmation; the game is left once the player agrees there.
  kit::followLanguage(kit::button(box, "Quit", {60, 434, 340, 56}, palette::knock, localize(LKeys::QUIT), 23.0f,
                                  [&hud] { hud.QuitGame(); }),
                      LKeys::QUIT);
}

// Builds one player's line of the score card and stores each part the panel fills later in the
// ResultItem. The width of 1032 leaves 24 units on each side of the 1080 wide box. The glow is
// made first, so it lies behind everything else in the row.
ResultItem& resultRow(Node& box, const char* name, float y) {
  Node& rowNode = kit::place(box, name, {24, y, 1032, 168});
  auto& row = rowNode.addComponent<ResultItem>();
  Node& glow = kit::place(rowNode, "WinAnim", {0, 0, 1032, 168});
  kit::panel(glow, {1.0f, 0.8f, 0.3f, 0.12f}, 18.0f, 2.5f, {1.0f, 0.8f, 0.3f, 0.8f}).setRaycastTarget(false);
  glow.setActive(false);
  row.mWinAnim = &glow;
  kit::panel(kit::place(rowNode, "Back", {0, 0, 1032, 168}), {1, 1, 1, 0.05f}, 18.0f).setRaycastTarget(false);
  Node& avatar = kit::placeAt(rowNode, "Avatar", {66, 64}, {84, 84});
  // A radius of 42 on a square of 84 makes the frame round. Keeping the aspect ratio prevents a
  // player's picture from being stretched.
  row.mAvatar = &kit::panel(avatar, {0.35f, 0.45f, 0.5f, 1}, 42.0f);
  row.mAvatar->setPreserveAspect(true);
  row.mName =
      &kit::labelAt(rowNode, "Name", {6, 112, 120, 40}, "", 17.0f, palette::paper, HorizontalAlign::Center, true);
  Node& knockMark = kit::place(rowNode, "KnockIndicator", {8, 6, 116, 26});
  kit::panel(knockMark, palette::knock, 13.0f).setRaycastTarget(false);
  kit::labelAt(knockMark, "Text", {0, 0, 116, 26}, localize(LKeys::KNOCK), 15.0f, palette::paper,
               HorizontalAlign::Center, true);
  row.mKnockIndicator = &knockMark;
  // Cards are placed in these containers' own space, centred on the row.
  Node& melds = rowNode.createChild("MeldTarget");
  // These nodes measure from the row's centre, so its left edge is at -1032 / 2 = -516. Adding 190
  // starts the cards to the right of the avatar column, which ends at 132 units.
  melds.setLocalPosition({-516.0f + 190.0f, 0.0f, 0.0f});
  row.mMeldTarget = &melds;
  // The deadwood row is a sibling, moved along the meld row by the panel.
  Node& deadwood = rowNode.createChild("DeadwoodTargetRow");
  // Starts at the same point as the melds. There are two nodes: the outer one is moved as a whole,
  // while the inner one, stored in mDeadwoodTarget, keeps a space of its own in which cards start
  // from zero.
  deadwood.setLocalPosition(melds.localPosition());
  row.mDeadwoodTarget = &deadwood.createChild("DeadwoodTarget");
  Node& bonus = kit::place(rowNode, "Bonus", {824, 12, 196, 36});
  kit::panel(bonus, palette::goldDeep, 18.0f).setRaycastTarget(false);
  row.mBonusPointsText =
      &kit::labelAt(bonus, "Text", {0, 0, 196, 36}, "", 19.0f, palette::paper, HorizontalAlign::Center, true);
  row.mBonus = &bonus;
  localization::followLanguage(
      kit::labelAt(rowNode, "RoundCaption", {824, 56, 100, 30}, localize(LKeys::ROUND), 16.0f, palette::muted),
      LKeys::ROUND);
  // Round and total are two columns of 100 units at 824 and 924, each centred under its caption,
  // ending 8 units before the row's edge.
  row.mRoundPointsText = &kit::labelAt(rowNode, "RoundPoints", {824, 84, 100, 50}, "0", 34.0f, palette::paper,
                                       HorizontalAlign::Center, true);
  localization::followLanguage(
      kit::labelAt(rowNode, "TotalCaption", {924, 56, 100, 30}, localize(LKeys::TOTAL), 16.0f, palette::muted),
      LKeys::TOTAL);
  row.mTotalPointsText = &kit::labelAt(rowNode, "TotalPoints", {924, 84, 100, 50}, "0", 34.0f, palette::gold,
                                       HorizontalAlign::Center, true);
  // Shares the avatar's centre at x = 66 and overlaps the knock mark near the row's top. It is
  // made last, so it stays readable when both are shown.
  Node& winner = kit::placeAt(rowNode, "WinnerTag", {66, 14}, {132, 32});
  kit::panel(winner, palette::gold, 16.0f, 2.0f, palette::paper).setRaycastTarget(false);
  localization::followLanguage(kit::labelAt(winner, "Text", {0, 0, 132, 32}, localize(LKeys::WINNERTAG), 17.0f,
                                            palette::ink, HorizontalAlign::Center, true),
                               LKeys::WINNERTAG);
  row.mWinnerTag = &winner;
  return row;
}

// The panel component sits on the box and the screen node only dims the table. showResultScreen
// can therefore fill the panel while its screen is still hidden.
void buildGameOverScreen(Node& root, GameSceneUIController& hud) {
  Node& s = screen(root, "GameOverScreen", hud, UIScreens::GameOverScreen);
  kit::panel(s, {0, 0, 0, 0.5f});
  Node& box = kit::placeAt(s, "Panel", {640, 372}, {1080, 560});
  kit::panel(box, palette::panel, 28.0f, 2.0f, {1.0f, 0.8f, 0.3f, 0.55f});
  auto& panel = box.addComponent<UIGameOverPanel>();
  localization::followLanguage(kit::labelAt(box, "ScoreCard", {30, 14, 400, 46}, localize(LKeys::SCORECARD), 30.0f,
                                            palette::gold, HorizontalAlign::Left, true),
                               LKeys::SCORECARD);
  localization::followLanguage(kit::labelAt(box, "RoundCaption", {680, 16, 120, 40}, localize(LKeys::ROUND), 20.0f,
                                            palette::muted, HorizontalAlign::Right),
                               LKeys::ROUND);
  panel.mRoundText =
      &kit::labelAt(box, "Round", {804, 16, 60, 40}, "#1", 22.0f, palette::paper, HorizontalAlign::Left, true);
  localization::followLanguage(kit::labelAt(box, "TargetCaption", {860, 16, 150, 40}, localize(LKeys::GAMEPOINTS),
                                            18.0f, palette::muted, HorizontalAlign::Right),
                               LKeys::GAMEPOINTS);
  panel.mMatchPointsText =
      &kit::labelAt(box, "Target", {1010, 16, 60, 40}, "", 22.0f, palette::paper, HorizontalAlign::Left, true);
  // The rows are 168 high, so the first ends at 66 + 168 = 234 and the second starts 10 units
  // lower. It ends at 412, which leaves 12 units above the notice.
  panel.mResItems[0] = &resultRow(box, "Row0", 66);
  panel.mResItems[1] = &resultRow(box, "Row1", 244);
  panel.mNewGameNoticeText = &kit::labelAt(box, "Notice", {240, 424, 600, 44}, "", 22.0f, palette::paper);
  // At the game's end the win or loss banner and the button sit side by side, centred as a pair.
  panel.mNewGameBtn = &kit::button(box, "NewGame", {620, 478, 220, 62}, palette::calm, localize(LKeys::NEWGAME), 24.0f,
                                   [&hud] { hud.RetryGame(); });
  // Both banners occupy the same place and start hidden, so only one of them may be switched on at
  // a time.
  auto banner = [&](const char* name, LKeys text, engine::Color color) {
    Node& node = kit::placeAt(box, name, {420, 509}, {360, 58});
    kit::panel(node, {0, 0, 0, 0.6f}, 29.0f, 3.0f, color).setRaycastTarget(false);
    localization::followLanguage(
        kit::labelAt(node, "Text", {0, 0, 360, 58}, localize(text), 32.0f, color, HorizontalAlign::Center, true), text);
    node.setActive(false);
    return &node;
  };
  panel.winAnimationScreen = banner("WinAnimation", LKeys::YOUWON, palette::gold);
  panel.looseAnimationScreen = banner("LooseAnimation", LKeys::YOULOST, {0.75f, 0.8f, 0.9f, 1});
  hud.mGameOverPanel = &panel;
}

}  // namespace

void buildGameSceneHud(engine::Scene& scene) {
  // The number orders the canvases: the table uses 0, the HUD 10 and the achievement banner 50, so
  // the HUD lies over the cards.
  Node& root = kit::canvasRoot(scene, "HUD", 10);
  // Has to exist before any widget, since the builders store pointers in it and their callbacks
  // capture it by reference. It lives on the same root as the widgets, so those references hold as
  // long as the HUD does.
  auto& hud = root.addComponent<GameSceneUIController>();
  // The order of these calls is the layering: top bar, screens, help and social windows, then
  // dialogs. It agrees with HandleBack, which closes a dialog before a window and a window before
  // a screen. A window built before the pause screen would open behind it.
  buildTopBar(root, hud);
  buildGameplayScreen(root, hud);
  buildPauseScreen(root, hud);
  buildGameOverScreen(root, hud);
  buildGameRulesWindow(root, hud);
  buildHowToPlayWindow(root, hud);
  buildFriendsWindow(root, hud);
  buildChatWindow(root, hud);
  // Built last on this canvas, so that a confirmation such as the one for quitting covers every
  // screen and window.
  Node& dialogs = kit::place(root, "Dialogs", {0, 0, 1280, 720});
  dialogs.addComponent<TableDialogs>().build(dialogs);
  // An achievement completed at the table comes down over it as on the menu.
  intro::buildAchievementBanner(kit::canvasRoot(scene, "AchievementCanvas", 50));
}

}  // namespace scenes
