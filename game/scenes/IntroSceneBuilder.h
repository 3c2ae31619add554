#pragma once
// The parts the intro scene's builders share: the two controllers, the
// design canvas, and small makers for screens, windows, styled buttons and
// localized labels in the menu's palette.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Geometry.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "frontend/intro/IntroSceneEx.h"
#include "frontend/intro/IntroScreenUIController.h"
#include "frontend/ui/UIButton.h"
#include "localization/LKeys.h"
#include "services/UIStates.h"

namespace scenes::intro {

using engine::Color;
using engine::Node;
using engine::render::RectF;
using localization::LKeys;

namespace colors {
inline constexpr Color gold{1.0f, 0.82f, 0.36f, 1.0f};
inline constexpr Color cream{0.99f, 0.97f, 0.90f, 1.0f};
inline constexpr Color muted{1.0f, 1.0f, 1.0f, 0.72f};
inline constexpr Color ink{0.12f, 0.11f, 0.10f, 1.0f};
inline constexpr Color glass{0.03f, 0.07f, 0.06f, 0.62f};
// Opaque: the menu's title and buttons must not show through a window's text.
inline constexpr Color window{0.06f, 0.11f, 0.10f, 1.0f};
inline constexpr Color edge{1.0f, 0.82f, 0.36f, 0.55f};
}  // namespace colors

struct IntroParts {
  game::frontend::IntroScreenUIController& ui;
  game::frontend::IntroSceneEx& ex;
  Node& canvas;
};

// A full-screen panel registered as a screen; slides in from the right.
Node& addScreen(IntroParts& parts, const char* name, game::UIScreens which);
// A dimmed window registered with the controller, with a framed box of
// `size` in the middle, a title and a close button; returns the box.
Node& addWindow(IntroParts& parts, const char* name, game::UIWindows which, engine::Vec2 size, LKeys title,
                bool closable = true);

// A label that follows the language.
engine::ui::Text& localizedLabel(Node& parent, std::string name, const RectF& rect, LKeys key, float size, Color color,
                                 engine::render::HorizontalAlign align, bool bold);
// A button of a skin style ("Primary", "Secondary", "Danger", "Round"); the
// caption is localized when `key` is given, else `text`.
game::frontend::UIButton& styledButton(Node& parent, std::string name, const RectF& rect, const char* style,
                                       std::optional<LKeys> key, const std::string& text, float fontSize,
                                       std::function<void()> action);
// A round button with a glyph and, under it, its localized caption: the
// menu's icon rows and shelves.
struct MenuIcon {
  const char* name;
  const char* glyph;
  LKeys caption;
  std::function<void()> action;
};
engine::ui::Text& menuIcon(Node& shelf, const MenuIcon& icon, const RectF& button, float glyphSize,
                           const RectF& caption, float captionSize);
// An invisible area that calls `action` when tapped.
Node& tapArea(Node& parent, std::string name, const RectF& rect, std::function<void()> action);
// A framed one-line text field with a localized placeholder.
engine::ui::InputField& inputField(Node& parent, std::string name, const RectF& rect, LKeys placeholderKey);
// A gold coin drawn as rings.
Node& coinIcon(Node& parent, std::string name, engine::Vec2 center, float size);
// A fan of card faces, for the splash and the menu's title.
void cardFan(Node& parent, engine::Vec2 center, float scale);

void buildSplashScreen(IntroParts& parts);
// The online edition's login screen: languages on the first start, then the logins.
void buildLoginScreen(IntroParts& parts);
// The main menu's leaderboard, achievements and news buttons (online edition only).
void buildOnlineMenuButtons(Node& menu, IntroParts& parts);
// The top 100 of either leaderboard.
void buildLeaderboardWindow(IntroParts& parts);
// Every achievement with its progress; the banner of a completed one; the news.
void buildAchievementsWindow(IntroParts& parts);
void buildAchievementBanner(Node& canvas);
void buildTitleNewsWindow(IntroParts& parts);
// The coins and the free ways to more (this edition sells nothing), and the
// main menu's button for it beside the coins (online edition only).
void buildStoreWindow(IntroParts& parts);
void buildStoreButton(Node& menu, IntroParts& parts);
void buildMainMenu(IntroParts& parts);
void buildSettingsScreen(IntroParts& parts);
void buildGuestLoginWindow(IntroParts& parts);
void buildBetSelectionWindow(IntroParts& parts);
void buildStatisticsWindow(IntroParts& parts);
void buildUpdateProfileWindow(IntroParts& parts);
void buildKikiAdsWindow(IntroParts& parts);
void buildHelpWindows(IntroParts& parts);
// Play with Friends: create a private table, or join one by its code.
void buildPrivateTableWindows(IntroParts& parts);
// The daily-reward wheel, driven by a FortuneWheelManager while it is open.
void buildDailyRewardWindow(IntroParts& parts);

}  // namespace scenes::intro
