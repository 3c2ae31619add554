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

// Lays the six language chips out in two rows of three and hands the group to the controller. The
// group is left active, while loginChoice hides its own, so the screen as built asks for the
// language first.
void languageChoice(Node& screen, IntroParts& parts) {
  auto& ui = parts.ui;
  Node& group = kit::place(screen, "LanguageButtons", {290, 420, 700, 230});
  localizedLabel(group, "Caption", {0, 0, 700, 44}, LKeys::SELECTLANGUAGE, 26.0f, colors::cream,
                 HorizontalAlign::Center, false);
  for (size_t i = 0; i < kLanguageNames.size(); ++i) {
    // Column is i % 3 and row is i / 3: index 4 falls in column 1, row 1, at x 246 and y 140.
    const float x = 20.0f + 226.0f * float(i % 3);
    const float y = 60.0f + 80.0f * float(i / 3);
    Node& chip = kit::place(group, std::string("Language_") + std::string(ui.kLanguageButtonCodes[i]), {x, y, 210, 66});
    kit::panel(chip, {1, 1, 1, 0.12f}, 20.0f, 1.5f, colors::edge).setRaycastTarget(false);
    kit::labelAt(chip, "Name", {0, 0, 210, 66}, kLanguageNames[i], 24.0f, colors::cream, HorizontalAlign::Center, true);
    // The view is captured by value but does not own its characters, so the text behind
    // kLanguageButtonCodes has to outlive the tap handler.
    const std::string_view code = ui.kLanguageButtonCodes[i];
    tapArea(chip, "Tap", {0, 0, 210, 66}, [&ui, code] { ui.ChangeLanguageOnLoginScreen(code); });
  }
  ui.loginLanguageButtons = engine::refTo(group);
}

// This group covers much of the same area as LanguageButtons, so the two must not be visible
// together.
void loginChoice(Node& screen, IntroParts& parts) {
  auto& ui = parts.ui;
  Node& group = kit::place(screen, "LoginButtons", {340, 440, 600, 220});
  styledButton(group, "LoginAsGuest", {60, 10, 480, 84}, "Primary", LKeys::LOGINASGUEST, "", 30.0f,
               [&ui] { ui.ShowGuestLoginWindow(); });
  styledButton(group, "LoginWithFacebook", {60, 116, 480, 84}, "Secondary", LKeys::LOGINWITHFACEBOOK, "", 28.0f,
               [&ui] { ui.LoginToFacebook(); });
  // Starts hidden under the language choice; the controller gets a ref to it, through which it can
  // be switched on.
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

// Builds the shelf once with its five slots, then leaves the controller a callback that closes the
// gap when the account link is not on offer. The tap handlers keep a reference to the controller,
// which therefore has to outlive the menu.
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
  // Each slot holds a button and its caption (86 high) on a step of 92.
  constexpr float kTop = 186.0f, kWidth = 112.0f, kStep = 92.0f, kContent = 86.0f, kMargin = 10.0f;
  // Height follows the number of visible slots: five give 20 + 4 * 92 + 86 = 474, four give 382.
  // The count must be at least 1, because count - 1 is unsigned.
  const auto shelfRect = [](size_t count) {
    return RectF{1144, kTop, kWidth, 2 * kMargin + kStep * float(count - 1) + kContent};
  };
  const auto slotRect = [](size_t i) { return RectF{0, kMargin + kStep * float(i), kWidth, kStep}; };
  Node& shelf = kit::place(menu, "OnlineShelf", shelfRect(std::size(icons)));
  kit::panel(shelf, colors::glass, 30.0f, 1.5f, {1, 1, 1, 0.12f}).setRaycastTarget(false);
  std::vector<engine::Ref<Node>> slots;
  for (size_t i = 0; i < std::size(icons); ++i) {
    Node& slot = kit::place(shelf, std::string(icons[i].name) + "Slot", slotRect(i));
    menuIcon(slot, icons[i], {24, 0, 64, 64}, 32.0f, {2, 62, 108, 24}, 13.0f).setWrap(false);
    slots.push_back(engine::refTo(slot));
  }
  // The shelf is registered as a whole, so its buttons are handled as one entry of the online
  // edition.
  ui.onlineEditionButtons.push_back(engine::refTo(shelf));
  // Must stay equal to the position of LinkAccount in icons; reordering that list without changing
  // this would hide another button.
  constexpr size_t kLinkSlot = 3;
  // The callback outlives this function, so it copies the refs and the two layout lambdas instead
  // of referring to locals. Refs are tested before use, since a node may be gone by then.
  ui.showAccountLink = [shelf = engine::refTo(shelf), slots, shelfRect, slotRect](bool canLink) {
    size_t shown = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
      Node* slot = slots[i].get();
      if (!slot) continue;
      const bool visible = canLink || i != kLinkSlot;
      slot->setActive(visible);
      // The position comes from the count of visible slots, not from i. With the link hidden,
      // LogOut moves from slot 4 to slot 3, that is from y 378 to y 286.
      if (visible) kit::moveTo(*slot, slotRect(shown++));
    }
    if (Node* node = shelf.get()) kit::moveTo(*node, shelfRect(shown));
  };
}

}  // namespace scenes::intro
