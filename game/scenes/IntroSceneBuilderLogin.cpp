// The online edition's login screen (the six languages on the first start,
// then the two ways to log in) and the main menu's online buttons.
#include <array>

#include "engine/ui/Text.h"
#include "scenes/IntroSceneBuilder.h"
#include "scenes/UiKit.h"
#include "services/Game.h"

namespace scenes::intro {

using engine::render::HorizontalAlign;

namespace {

// In the order of IntroScreenUIController::kLanguageButtonCodes.
constexpr std::array<const char*, 6> kLanguageNames = {"English", "Fran\u00e7ais",  "Italiano",
                                                       "Deutsch", "Portugu\u00eas", "Espa\u00f1ol"};

void languageChoice(Node& screen, IntroParts& parts) {
  auto& ui = parts.ui;
  Node& group = kit::place(screen, "LanguageButtons", {290, 420, 700, 230});
  localizedLabel(group, "Caption", {0, 0, 700, 44}, LKeys::SELECTLANGUAGE, 26.0f, colors::cream,
                 HorizontalAlign::Center, false);
  for (size_t i = 0; i < kLanguageNames.size(); ++i) {
    const float x = 20.0f + 226.0f * float(i % 3);
    const float y = 60.0f + 80.0f * float(i / 3);
    Node& chip = kit::place(group, std::string("Language_") + std::string(ui.kLanguageButtonCodes[i]), {x, y, 210, 66});
    kit::panel(chip, {1, 1, 1, 0.12f}, 20.0f, 1.5f, colors::edge).setRaycastTarget(false);
    kit::labelAt(chip, "Name", {0, 0, 210, 66}, kLanguageNames[i], 24.0f, colors::cream, HorizontalAlign::Center, true);
    const std::string_view code = ui.kLanguageButtonCodes[i];
    tapArea(chip, "Tap", {0, 0, 210, 66}, [&ui, code] { ui.ChangeLanguageOnLoginScreen(code); });
  }
  ui.loginLanguageButtons = engine::refTo(group);
}

void loginChoice(Node& screen, IntroParts& parts) {
  auto& ui = parts.ui;
  Node& group = kit::place(screen, "LoginButtons", {340, 440, 600, 220});
  styledButton(group, "LoginAsGuest", {60, 10, 480, 84}, "Primary", LKeys::LOGINASGUEST, "", 30.0f,
               [&ui] { ui.ShowGuestLoginWindow(); });
  styledButton(group, "LoginWithFacebook", {60, 116, 480, 84}, "Secondary", LKeys::LOGINWITHFACEBOOK, "", 28.0f,
               [&ui] { ui.LoginToFacebook(); });
  group.setActive(false);
  ui.loginButtons = engine::refTo(group);
}

}  // namespace

void buildLoginScreen(IntroParts& parts) {
  Node& screen = addScreen(parts, "LoginScreen", game::UIScreens::LoginScreen);
  kit::panel(kit::place(screen, "Shade", {0, 0, 1280, 720}), {0, 0, 0, 0.30f}).setRaycastTarget(false);
  cardFan(screen, {640, 200}, 0.7f);
  const std::string name = game::Game::GetLocTxt(LKeys::TITLE);
  kit::labelAt(screen, "Title", {240, 300, 800, 110}, name, 84.0f, colors::gold, HorizontalAlign::Center, true);
  languageChoice(screen, parts);
  loginChoice(screen, parts);
}

void buildOnlineMenuButtons(Node& menu, IntroParts& parts) {
  auto& ui = parts.ui;
  const MenuIcon icons[] = {
      {"Leaderboard", "\u2655", LKeys::LEADERBOARD, [&ui] { ui.ShowLeaderboardWindow(); }},
      {"Achievements", "\u2605", LKeys::ACHIEVEMENTS, [&ui] { ui.ShowAchievementsWindow(); }},
      {"News", "\u2709", LKeys::NEWS, [&ui] { ui.ShowTitleNewsWindow(); }},
      // The network's letter on the button says which; the caption is short
      // enough for the shelf in every language.
      {"LinkAccount", "f", LKeys::LOGIN, [&ui] { ui.LinkFacebookAccount(); }},
      {"LogOut", "\u21A9", LKeys::LOGOUT, [&ui] { ui.LogOutFromBackend(); }},
  };
  Node& shelf = kit::place(menu, "OnlineShelf", {1144, 186, 112, 474});
  kit::panel(shelf, colors::glass, 30.0f, 1.5f, {1, 1, 1, 0.12f}).setRaycastTarget(false);
  for (size_t i = 0; i < std::size(icons); ++i) {
    const float y = 10.0f + 92.0f * float(i);
    menuIcon(shelf, icons[i], {24, y, 64, 64}, 32.0f, {2, y + 62, 108, 24}, 13.0f).setWrap(false);
  }
  ui.onlineEditionButtons.push_back(engine::refTo(shelf));
}

}  // namespace scenes::intro
