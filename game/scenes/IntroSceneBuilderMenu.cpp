// The splash and the main menu: the player's card (avatar, name, level),
// the coins, the title over a fan of cards, the three ways to play with
// their stakes, the row of round buttons and the page links.
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "scenes/IntroSceneBuilder.h"
#include "scenes/IntroSceneFreeCoins.h"
#include "scenes/UiKit.h"
#include "services/Game.h"
#include "services/GameConsts.h"

namespace scenes::intro {

using engine::render::HorizontalAlign;
using game::PlayMode;

namespace {

// The game's name, written alike in every language, so read once.
void title(Node& parent, const RectF& rect, float size) {
  // The name is drawn twice, first in translucent black 3 right and 5 down, then in gold on the
  // exact rectangle, so the dark copy serves as a shadow.
  const std::string name = game::Game::GetLocTxt(LKeys::TITLE);
  kit::labelAt(parent, "TitleShadow", {rect.x + 3, rect.y + 5, rect.width, rect.height}, name, size, {0, 0, 0, 0.45f},
               HorizontalAlign::Center, true);
  kit::labelAt(parent, "Title", rect, name, size, colors::gold, HorizontalAlign::Center, true);
}

// Draws the card with neutral contents ("Player", level 0) and stores refs to the picture, name,
// level bar and level number in the controller, which can then fill them in without searching the
// tree.
void playerCard(Node& menu, IntroParts& parts) {
  Node& card = kit::place(menu, "PlayerCard", {24, 20, 420, 108});
  kit::panel(card, colors::glass, 28.0f, 1.5f, {1, 1, 1, 0.14f}).setRaycastTarget(false);
  Node& ring = kit::place(card, "AvatarRing", {12, 10, 88, 88});
  // A radius of half the 88 side makes the panel a circle. The avatar is inset by 4, which leaves
  // a gold border 4 wide around its 80 square.
  kit::panel(ring, colors::gold, 44.0f).setRaycastTarget(false);
  Node& avatar = kit::place(ring, "Avatar", {4, 4, 80, 80});
  auto& picture = avatar.addComponent<engine::ui::Image>();
  // A picture that is not square keeps its proportions inside the square.
  picture.setPreserveAspect(true);
  picture.setRaycastTarget(false);
  parts.ui.avatarImage = engine::refTo(picture);
  parts.ui.nameLabel = engine::refTo(
      kit::labelAt(card, "Name", {116, 10, 290, 44}, "Player", 30.0f, colors::cream, HorizontalAlign::Left, true));
  localizedLabel(card, "LevelCaption", {116, 58, 90, 34}, LKeys::LEVEL, 19.0f, colors::muted, HorizontalAlign::Left,
                 false);
  Node& bar = kit::place(card, "LevelBar", {200, 66, 150, 18});
  kit::panel(bar, {0, 0, 0, 0.55f}, 9.0f, 1.0f, {1, 1, 1, 0.2f}).setRaycastTarget(false);
  Node& fill = bar.createChild("Fill");
  auto& fillRect = engine::ui::rectOf(fill);
  // Both horizontal anchors lie on the bar's left edge, so the width is an absolute number; the
  // vertical ones span the bar, so the fill takes its height.
  fillRect.setAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
  // With the pivot on the left edge, a change of width moves the right end alone. A centred pivot
  // would make the bar shrink from both sides.
  fillRect.setPivot({0.0f, 0.5f});
  // 150 is the full inner width of LevelBar, so the fill starts out full; half a level would be
  // 75. A change to the bar's width has to be repeated here.
  fillRect.setSizeDelta({150.0f, 0.0f});
  fillRect.setAnchoredPosition({0.0f, 0.0f});
  kit::panel(fill, {0.45f, 0.86f, 0.42f, 1.0f}, 9.0f).setRaycastTarget(false);
  parts.ui.levelBarFill = engine::refTo(fill);
  // Placed by its centre: y 75 is the middle of the bar, 66 + 18 / 2. The badge spans x 360 to
  // 404, just clear of the bar's end at 350.
  Node& badge = kit::placeAt(card, "LevelBadge", {382, 75}, {44, 44});
  kit::panel(badge, {0.30f, 0.62f, 0.96f, 1.0f}, 22.0f, 2.5f, colors::cream).setRaycastTarget(false);
  parts.ui.levelLabel = engine::refTo(
      kit::labelAt(badge, "Level", {0, 0, 44, 44}, "0", 20.0f, colors::cream, HorizontalAlign::Center, true));
}

void coinsPill(Node& menu, IntroParts& parts) {
  Node& pill = kit::place(menu, "Coins", {940, 34, 316, 72});
  kit::panel(pill, colors::glass, 36.0f, 2.0f, colors::edge).setRaycastTarget(false);
  parts.ui.coinIcon = engine::refTo(coinIcon(pill, "Coin", {40, 36}, 50));
  // Right alignment keeps the last digit in place, so a growing amount extends to the left,
  // towards the coin.
  parts.ui.coinsLabel = engine::refTo(
      kit::labelAt(pill, "Amount", {76, 0, 214, 72}, "0", 36.0f, colors::gold, HorizontalAlign::Right, true));
}

// A stake under a play button: "Bet: 100", a tap opens the bet selection.
engine::ui::Text& stakePill(Node& menu, const char* name, float centerX, std::function<void()> onTap) {
  // The button gets an empty caption because the stake is a separate label, returned so that the
  // caller can keep a ref and change its text. centerX is the middle of the play button above: 640
  // gives a pill from 530 to 750.
  auto& pill =
      kit::button(menu, name, {centerX - 110, 504, 220, 42}, {0.04f, 0.08f, 0.07f, 0.75f}, "", 20.0f, std::move(onTap));
  // The face may be null, in which case the pill simply goes without an outline.
  if (auto* face = pill.face()) face->setOutline(1.5f, colors::edge);
  return kit::labelAt(pill.node(), "Stake", {0, 0, 220, 42}, "", 20.0f, colors::gold, HorizontalAlign::Center, true);
}

// Three columns 300 wide with gaps of 40. The buttons end at y 496 and the line beneath starts at
// 504; offline play has a plain hint there, the other two modes have a stake that can be tapped.
void playButtons(Node& menu, IntroParts& parts) {
  auto& ex = parts.ex;
  styledButton(menu, "PlayOffline", {150, 412, 300, 84}, "Primary", LKeys::PLAY, "", 32.0f,
               [&ex] { ex.loadGameSceneEx(PlayMode::Offline); });
  localizedLabel(menu, "OfflineHint", {150, 504, 300, 42}, LKeys::SINGLE, 20.0f, colors::muted, HorizontalAlign::Center,
                 false);
  styledButton(menu, "PlayOnline", {490, 412, 300, 84}, "Secondary", LKeys::ONLINE, "", 30.0f,
               [&ex] { ex.loadGameSceneEx(PlayMode::Online); });
  // The label is empty until text is set through this ref.
  parts.ex.onlineBetLabel =
      engine::refTo(stakePill(menu, "OnlineStake", 640, [&ex] { ex.onChangeBetTap(PlayMode::Online); }));
  styledButton(menu, "PlayWithFriends", {830, 412, 300, 84}, "Secondary", LKeys::PLAYWITHFRNDS, "", 28.0f,
               [&ex] { ex.onPlayWithFriends(); });
  // Same pill as for online play, but its tap passes PlayWithFriends, so the two stakes are told
  // apart by mode.
  parts.ex.privateBetLabel =
      engine::refTo(stakePill(menu, "PrivateStake", 980, [&ex] { ex.onChangeBetTap(PlayMode::PlayWithFriends); }));
}

void iconRow(Node& menu, IntroParts& parts) {
  auto& ui = parts.ui;
  const MenuIcon icons[] = {
      {"Settings", "\u2699", LKeys::SETTINGS, [&ui] { ui.ShowSettingsScreen(); }},
      {"Rules", "\u2660", LKeys::GAMERULES, [&ui] { ui.ShowGameRulesWindow(); }},
      {"HowToPlay", "?", LKeys::HOWTOPLAY, [&ui] { ui.ShowHowToPlayWindow(); }},
      {"Wheel", "\u2638", LKeys::FREECOINS, [&ui] { ui.ShowFreeRewardWindow(); }},
      {"Statistics", "%", LKeys::PLAYERSTATS, [&ui] { ui.ShowPlayerProfileWindow(); }},
  };
  // Above the banner advertisement at the bottom.
  Node& shelf = kit::place(menu, "IconShelf", {330, 550, 620, 118});
  kit::panel(shelf, colors::glass, 30.0f, 1.5f, {1, 1, 1, 0.12f}).setRaycastTarget(false);
  for (size_t i = 0; i < std::size(icons); ++i) {
    // The centre of the icon's column: 70, 190, 310, 430 and 550, which leaves 70 at both ends of
    // the 620 shelf. A sixth icon would need a wider shelf or a smaller step.
    const float x = 70.0f + 120.0f * float(i);
    // A caption a little narrower than the step between icons, so neighbours
    // never touch; a long one takes a second line.
    menuIcon(shelf, icons[i], {x - 32, 8, 64, 64}, 34.0f, {x - 56, 74, 112, 42}, 16.0f).setLineSpacing(0.9f);
  }
}

void pageLinks(Node& menu, IntroParts& parts) {
  auto& ui = parts.ui;
  // Capturing menu by reference is enough here, since link is called within this function and is
  // not stored.
  auto link = [&menu](const char* name, const RectF& rect, LKeys key, std::function<void()> onTap) {
    // The tap area is the parent and the text fills it from its origin, so the whole rectangle
    // reacts and not just the letters.
    Node& area = tapArea(menu, name, rect, std::move(onTap));
    localizedLabel(area, "Text", {0, 0, rect.width, rect.height}, key, 17.0f, colors::muted, HorizontalAlign::Left,
                   false)
        .setUnderline(true);
  };
  link("TermsOfUse", {24, 676, 170, 30}, LKeys::TERMSOFUSE, [&ui] { ui.ShowTermsOfUse(); });
  link("FacebookPage", {24, 644, 170, 30}, LKeys::FACEBOOKPAGE, [&ui] { ui.ShowFacebookPage(); });
}

}  // namespace

void buildSplashScreen(IntroParts& parts) {
  Node& splash = addScreen(parts, "SplashScreen", game::UIScreens::SplashScreen);
  // Relies on addScreen having put a UIScreen on the node. Without the entry animation the splash
  // is there from its first frame.
  splash.getComponent<game::frontend::UIScreen>()->hasEntryAnimation = false;
  kit::panel(kit::place(splash, "Shade", {0, 0, 1280, 720}), {0, 0, 0, 0.35f}).setRaycastTarget(false);
  cardFan(splash, {640, 270}, 0.8f);
  title(splash, {240, 420, 800, 110}, 92.0f);
  localizedLabel(splash, "Wait", {440, 560, 400, 40}, LKeys::PLEASEWAIT, 22.0f, colors::muted, HorizontalAlign::Center,
                 false);
  // What the login is doing, shown once it starts.
  auto& status =
      kit::labelAt(splash, "Status", {340, 604, 600, 40}, "", 22.0f, colors::cream, HorizontalAlign::Center, false);
  // The node itself is switched off, so setting the text is not enough to show the status: the
  // node must be activated too.
  status.node().setActive(false);
  parts.ui.splashStatusLabel = engine::refTo(status);
}

// Builds the menu piece by piece, each helper storing its own refs in parts. The store window
// looks up MainMenuScreen/FreeCoins by path while it is being built, so this screen has to exist
// before buildStoreWindow runs; otherwise its video offer holds an empty ref and does nothing.
void buildMainMenu(IntroParts& parts) {
  Node& menu = addScreen(parts, "MainMenuScreen", game::UIScreens::MainMenuScreen);
  // The one screen of the intro with the banner advertisement.
  menu.getComponent<game::frontend::UIScreen>()->showBannerAd = true;
  playerCard(menu, parts);
  coinsPill(menu, parts);
  buildFreeCoinsOffer(menu, parts);
  cardFan(menu, {640, 190}, 0.56f);
  title(menu, {290, 262, 700, 100}, 78.0f);
  playButtons(menu, parts);
  iconRow(menu, parts);
  pageLinks(menu, parts);
  buildOnlineMenuButtons(menu, parts);
  buildStoreButton(menu, parts);
  // A child of the canvas and not of the menu, so hiding the menu does not hide the version.
  auto& version = kit::labelAt(parts.canvas, "Version", {1080, 680, 180, 30}, "", 16.0f, colors::muted,
                               HorizontalAlign::Right, false);
  parts.ui.versionLabel = engine::refTo(version);
}

}  // namespace scenes::intro
