// The settings screen: music, sound and expert-opponent switches, the six languages, each
// button named in its own language, and the page links.
#include <array>

#include "engine/ui/Toggle.h"
#include "scenes/IntroSceneBuilder.h"
#include "scenes/UiKit.h"

namespace scenes::intro {

using engine::render::HorizontalAlign;

namespace {

// In the order of IntroScreenUIController::kLanguageButtonCodes.
constexpr std::array<const char*, 6> kLanguageNames = {"English", "Fran\u00e7ais",  "Italiano",
                                                       "Deutsch", "Portugu\u00eas", "Espa\u00f1ol"};

// Builds one captioned switch and returns the toggle, so the caller can store a ref for showing
// the current setting.
engine::ui::Toggle& switchRow(Node& box, const char* name, float y, LKeys caption, std::function<void()> onFlip) {
  Node& row = kit::place(box, name, {70, y, 560, 64});
  kit::panel(row, {1, 1, 1, 0.06f}, 18.0f).setRaycastTarget(false);
  localizedLabel(row, "Caption", {24, 0, 380, 64}, caption, 26.0f, colors::cream, HorizontalAlign::Left, false);
  auto& toggle = kit::onOffSwitch(row, "Switch", {440, 14, 98, 36}, kit::palette::calm, colors::cream);
  // The new value is dropped and onFlip takes no argument: a notification means "flip", not "set
  // to this". Code that sets the toggle in a way that raises onValueChanged would therefore flip
  // the setting again.
  toggle.onValueChanged.subscribe([onFlip = std::move(onFlip)](bool) { onFlip(); });
  return toggle;
}

}  // namespace

// Builds the screen and gives the controller refs to whatever shows a state: the three switches
// and the face and name of the language chips. Colours and positions of those are then a matter
// for the controller, not for this function.
void buildSettingsScreen(IntroParts& parts) {
  Node& screen = addScreen(parts, "SettingsScreen", game::UIScreens::SettingsScreen);
  auto& ui = parts.ui;
  // Placed by its centre, so the box spans x 290 to 990 and y 72 to 672.
  Node& box = kit::placeAt(screen, "Box", {640, 372}, {700, 600});
  kit::panel(box, colors::window, 30.0f, 2.5f, colors::edge).setRaycastTarget(false);
  localizedLabel(box, "Title", {30, 18, 640, 56}, LKeys::SETTINGS, 38.0f, colors::gold, HorizontalAlign::Center, true);
  styledButton(box, "Back", {20, 16, 64, 64}, "Round", std::nullopt, "\u2190", 30.0f, [&ui] { ui.HandleBack(); });

  // The rows are 64 high on a step of 76, which leaves 12 between them: y 96, 172 and 248.
  ui.musicTickMark = engine::refTo(switchRow(box, "MusicRow", 96, LKeys::MUSIC, [&ui] { ui.ToggleMusic(); }));
  ui.sfxTickMark = engine::refTo(switchRow(box, "SfxRow", 172, LKeys::SFX, [&ui] { ui.ToggleSFX(); }));
  ui.expertTickMark =
      engine::refTo(switchRow(box, "ExpertRow", 248, LKeys::EXPERTOPPONENT, [&ui] { ui.ToggleExpert(); }));

  localizedLabel(box, "LanguageCaption", {70, 326, 560, 44}, LKeys::SELECTLANGUAGE, 24.0f, colors::muted,
                 HorizontalAlign::Left, false);
  // Name, code, face and label share the index i, so the two tables and the controller's two
  // arrays must keep the same order. The third column ends at 450 + 180 = 630, level with the
  // right edge of the rows above.
  for (size_t i = 0; i < kLanguageNames.size(); ++i) {
    const float x = 70.0f + 190.0f * float(i % 3);
    const float y = 376.0f + 70.0f * float(i / 3);
    Node& chip = kit::place(box, std::string("Language_") + std::string(ui.kLanguageButtonCodes[i]), {x, y, 180, 62});
    // All six chips are drawn as deselected; the chosen one is not marked here.
    auto& face = kit::panel(chip, ui.languageDeselectedColor, 20.0f, 1.5f, {1, 1, 1, 0.22f});
    face.setRaycastTarget(false);
    ui.settingsLanguageButtons[i] = engine::refTo(face);
    // As on the login screen, the handler keeps a view and no copy of the text.
    const std::string_view code = ui.kLanguageButtonCodes[i];
    ui.settingsLanguageNames[i] =
        engine::refTo(kit::labelAt(chip, "Name", {0, 0, 180, 62}, kLanguageNames[i], 23.0f,
                                   ui.languageDeselectedTextColor, HorizontalAlign::Center, true));
    tapArea(chip, "Tap", {0, 0, 180, 62}, [&ui, code] { ui.ChangeLanguage(code); });
  }

  auto link = [&box](const char* name, const RectF& rect, LKeys key, std::function<void()> onTap) {
    // The button's own caption stays empty and a localized label covers its face. The three links
    // are 176 wide with gaps of 16 and end at 630 like the rows.
    auto& button = kit::button(box, name, rect, {1, 1, 1, 0.08f}, "", 18.0f, std::move(onTap));
    localizedLabel(button.node(), "Text", {0, 0, rect.width, rect.height}, key, 18.0f, colors::cream,
                   HorizontalAlign::Center, false);
  };
  link("TermsOfUse", {70, 528, 176, 52}, LKeys::TERMSOFUSE, [&ui] { ui.ShowTermsOfUse(); });
  link("PrivacyPolicy", {262, 528, 176, 52}, LKeys::PRIVACYPOLICY, [&ui] { ui.ShowTermsOfUse(); });
  link("FacebookPage", {454, 528, 176, 52}, LKeys::FACEBOOKPAGE, [&ui] { ui.ShowFacebookPage(); });
}

}  // namespace scenes::intro
