// The intro scene: the felt, the two controllers, the screens and windows
// of the way into the game, and the dialog layer.
#include "scenes/IntroSceneBuilder.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/ButtonBase.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frontend/config/GameSkins.h"
#include "frontend/intro/AppPlatform.h"
#include "frontend/ui/DialogBox.h"
#include "frontend/ui/UILocalizedText.h"
#include "online/ServerAddress.h"
#include "scenes/CardPicture.h"
#include "scenes/Felt.h"
#include "scenes/PersistentManagers.h"
#include "scenes/SceneServices.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"
#include "services/Game.h"
#include "services/LocalNotificationHandler.h"

namespace scenes {

namespace intro {

using engine::render::HorizontalAlign;

namespace {

// Builds the node tree of the intro scene and wires it to two controllers that point at each
// other. buildIntroScene works from top to bottom: managers and localization first, then the
// canvas and controllers, then one builder after another, sharing them through an IntroParts. The
// builders lean on the makers here, which turn design coordinates on a 1280 by 720 canvas, y
// growing downwards, into screens, windows, buttons and labels. Screens and windows are registered
// with the UI controller and start inactive. Taps travel back through callbacks that refer to the
// controllers.
const game::config::StyleLibrary& styles() { return game::config::GameSkinData::styles(); }

// The string_view parameter makes this a comparison of characters; two const char* would compare
// as addresses. A style name not listed here falls through to cream.
Color captionColor(std::string_view style) {
  return style == "Primary" || style == "Round" ? colors::ink : colors::cream;
}

}  // namespace

// The caller fills the returned node with the screen's content. The controller gets a Ref to the
// UIScreen, pushed in the order of the calls.
Node& addScreen(IntroParts& parts, const char* name, game::UIScreens which) {
  Node& node = parts.canvas.createChild(name);
  engine::ui::rectOf(node).stretch();
  node.addComponent<engine::ui::CanvasGroup>();
  auto& screen = node.addComponent<game::frontend::UIScreen>(which);
  screen.panelEntryPos = {0.0f, 36.0f};
  screen.panelExitPos = {0.0f, -36.0f};
  screen.showBannerAd = false;
  parts.ui.screens.push_back(engine::refTo(screen));
  node.setActive(false);
  return node;
}

// The root, stretched over the canvas, carries the UIWindow and the dim layer, while the box
// inside it holds the content. Since the box is what comes back, a caller that needs a component
// beside the UIWindow goes through box.parent(), as the achievements and leaderboard builders do.
Node& addWindow(IntroParts& parts, const char* name, game::UIWindows which, engine::Vec2 size, LKeys title,
                bool closable) {
  Node& node = parts.canvas.createChild(name);
  engine::ui::rectOf(node).stretch();
  node.addComponent<engine::ui::CanvasGroup>();
  auto& window = node.addComponent<game::frontend::UIWindow>(which);
  window.panelEntryPos = {0.0f, 60.0f};
  window.panelExitPos = {0.0f, 60.0f};
  window.showBannerAd = false;
  parts.ui.windows.push_back(engine::refTo(window));
  // The dim layer takes the pointer, so the menu below cannot be pressed.
  Node& dim = kit::place(node, "Dim", {0, 0, 1280, 720});
  kit::panel(dim, {0.0f, 0.0f, 0.0f, 0.62f});
  Node& box = kit::placeAt(node, "Box", {640, 360}, size);
  // Three faint layers, each 5 units wider on every side than the last, add up to a soft edge. For
  // a 940 by 630 box the third has grow = 15, so it measures 970 by 660, and its centre lies 8
  // units below the box's.
  for (int layer = 1; layer <= 3; ++layer) {
    const float grow = 5.0f * float(layer);
    Node& shadow = kit::placeAt(box, "Shadow" + std::to_string(layer), {size.x * 0.5f, size.y * 0.5f + 8.0f},
                                {size.x + grow * 2.0f, size.y + grow * 2.0f});
    kit::panel(shadow, {0, 0, 0, 0.14f}, 30.0f + grow).setRaycastTarget(false);
  }
  kit::panel(box, colors::window, 30.0f, 2.5f, colors::edge);
  localizedLabel(box, "Title", {30, 18, size.x - 60, 56}, title, 36.0f, colors::gold, HorizontalAlign::Center, true);
  kit::panel(kit::place(box, "Rule", {size.x * 0.5f - 120, 76, 240, 2}), colors::edge).setRaycastTarget(false);
  auto& ui = parts.ui;
  // The lambda refers to the controller itself, so it stays valid after the caller's IntroParts is
  // gone; capturing parts would leave it dangling. The button keeps 16 units to the top and right
  // edges (80 - 64 = 16).
  if (closable)
    styledButton(box, "Close", {size.x - 80, 16, 64, 64}, "Round", std::nullopt, "\u2715", 26.0f,
                 [&ui] { ui.CloseWindow(); });
  node.setActive(false);
  return box;
}

// The text is looked up at once, so localization has to be initialized before the call. The
// component added afterwards keeps the key with the label, which a plain string would lose.
engine::ui::Text& localizedLabel(Node& parent, std::string name, const RectF& rect, LKeys key, float size, Color color,
                                 HorizontalAlign align, bool bold) {
  engine::ui::Text& text =
      kit::labelAt(parent, std::move(name), rect, game::Game::GetLocTxt(key), size, color, align, bold);
  text.node().addComponent<localization::UILocalizedText>(key);
  return text;
}

// A given key wins over `text`, which is then ignored; callers pass std::nullopt for glyphs that
// need no translation. The action is moved into the button, so whatever it captures by reference
// must live as long as the button does.
game::frontend::UIButton& styledButton(Node& parent, std::string name, const RectF& rect, const char* style,
                                       std::optional<LKeys> key, const std::string& text, float fontSize,
                                       std::function<void()> action) {
  Node& node = kit::place(parent, std::move(name), rect);
  node.addComponent<engine::ui::Image>().setColor(colors::cream);
  auto& button = node.addComponent<game::frontend::UIButton>(styles().button(style));
  button.onButtonPressAction = std::move(action);
  Node& caption = kit::place(node, "Label", {10, 0, rect.width - 20, rect.height});
  // Replaces the fixed rectangle with one tied to the button's own, inset by 10 at the sides, so
  // the caption follows a later change of the button's size.
  engine::ui::rectOf(caption).stretch(10, 0, 10, 0);
  auto& label = kit::label(caption, key ? game::Game::GetLocTxt(*key) : text, fontSize, captionColor(style),
                           HorizontalAlign::Center, true);
  label.setWrap(false);
  if (key) caption.addComponent<localization::UILocalizedText>(*key);
  return button;
}

// Button and caption are siblings under the shelf, so both rectangles are in the shelf's
// coordinates. The caption label is returned, not the button, and the two nodes are named after
// the icon: "News" would give "NewsButton" and "NewsCaption".
engine::ui::Text& menuIcon(Node& shelf, const MenuIcon& icon, const RectF& button, float glyphSize,
                           const RectF& caption, float captionSize) {
  styledButton(shelf, std::string(icon.name) + "Button", button, "Round", std::nullopt, icon.glyph, glyphSize,
               icon.action);
  return localizedLabel(shelf, std::string(icon.name) + "Caption", caption, icon.caption, captionSize, colors::cream,
                        HorizontalAlign::Center, false);
}

Node& tapArea(Node& parent, std::string name, const RectF& rect, std::function<void()> action) {
  Node& node = kit::place(parent, std::move(name), rect);
  // Fully transparent, yet left as a raycast target, unlike the decorative panels: this image
  // gives the button an area to be hit.
  node.addComponent<engine::ui::Image>().setColor({0, 0, 0, 0});
  node.addComponent<engine::ui::ButtonBase>().onClick.subscribe([action = std::move(action)] { action(); });
  return node;
}

// Every measure is a share of `size`, so the coin scales as a whole. At size 34 the outer radius
// is 17 and the inner disc is 34 * 0.58 = 19.72 across; 0.29 is half of 0.58, which keeps that
// disc round. Neither part takes the pointer, so a coin can lie over a button.
Node& coinIcon(Node& parent, std::string name, engine::Vec2 center, float size) {
  Node& coin = kit::placeAt(parent, std::move(name), center, {size, size});
  kit::panel(coin, colors::gold, size * 0.5f, size * 0.07f, kit::palette::goldDeep).setRaycastTarget(false);
  Node& inner = kit::placeAt(coin, "Inner", {size * 0.5f, size * 0.5f}, {size * 0.58f, size * 0.58f});
  kit::panel(inner, {1.0f, 0.9f, 0.55f, 1.0f}, size * 0.29f, size * 0.05f, kit::palette::goldDeep)
      .setRaycastTarget(false);
  return coin;
}

void cardFan(Node& parent, engine::Vec2 center, float scale) {
  struct Face {
    rules::CardSymbols suit;
    int rank;
  };
  const Face faces[] = {{rules::CardSymbols::Spade, 1},
                        {rules::CardSymbols::Heart, 13},
                        {rules::CardSymbols::Club, 12},
                        {rules::CardSymbols::Diamond, 11},
                        {rules::CardSymbols::Heart, 10}};
  const engine::Vec2 card = cardSize();
  const engine::Vec2 size{card.x * scale, card.y * scale};
  Node& fan = kit::placeAt(parent, "CardFan", center, {10, 10});
  // The count 5 and the middle index 2 both depend on the length of `faces`; change them together.
  // The turns come out as -22, -11, 0, 11 and 22 degrees, and neighbours stand 0.34 of a card
  // width apart, around the middle (5, 5) of the 10 by 10 fan node.
  for (int i = 0; i < 5; ++i) {
    const float turn = float(i - 2) * 11.0f;
    Node& node = kit::placeAt(fan, "Card" + std::to_string(i), {5.0f + float(i - 2) * size.x * 0.34f, 5.0f}, size);
    node.setLocalRotation(turn);
    auto& image = node.addComponent<engine::ui::Image>();
    image.setSpriteSource(cardSpriteSource(faces[i].suit, faces[i].rank, false));
    image.setRaycastTarget(false);
  }
}

// The free-coins notification: scheduled at the run's first start, and the
// reward of a launch from it offered once the main menu is up.
void addNotificationHandler(Node& controllers) {
  const auto& data = game::config::GameSkinData::gameSkin().currentGameData();
  auto& handler = controllers.addComponent<game::LocalNotificationHandler>();
  handler.gameTitle = data.gameTitle;
  handler.bundleIdentifier = data.bundleIdentifier;
  handler.client = game::frontend::AppPlatform::notificationClient();
  handler.showRewardDialog = [](const std::string& title, const std::string& body, const std::string& ok,
                                std::function<void(bool)> closed) {
    // The dialog reports two flags and the handler wants one: the reward counts as accepted when
    // the response is true and the dialog was not cancelled.
    game::frontend::DialogBox::Show(title, body, ok, [closed = std::move(closed)](bool response, bool didCancel) {
      closed(response && !didCancel);
    });
  };
  // The hook outlives the scene; the Ref goes null with the handler.
  game::frontend::IntroScreenUIController::checkForNotificationTap = [ref = engine::refTo(handler)] {
    if (auto* live = ref.get()) live->CheckForNotificationTap();
  };
}

}  // namespace intro

void buildIntroScene(engine::Scene& scene) {
  using namespace intro;
  engine::World& world = scene.world();
  ensurePersistentManagers(world);
  // Must come before the builders, because localizedLabel and styledButton ask for their texts
  // while the nodes are being made.
  game::Game::InitLocalization();

  Node& canvas = kit::canvasRoot(scene, "IntroCanvas", 0);
  Node& felt = kit::place(canvas, "Felt", {0, 0, 1280, 720});
  auto& cloth = felt.addComponent<engine::ui::Image>();
  // Without scene services there is no felt texture to ask for, so the cloth becomes a plain
  // green.
  if (SceneServices* s = services())
    cloth.setTexture(feltTexture(*s, 0));
  else
    cloth.setColor({0.08f, 0.36f, 0.22f, 1.0f});
  cloth.setRaycastTarget(false);

  Node& controllers = scene.createNode("IntroController");
  auto& ui = controllers.addComponent<game::frontend::IntroScreenUIController>();
  auto& ex = controllers.addComponent<game::frontend::IntroSceneEx>();
  // Each controller holds a Ref to the other, so both components must exist before either link is
  // set.
  ui.sceneEx = engine::refTo(ex);
  ex.uiController = engine::refTo(ui);
  ui.applicationVersion = game::config::GameSkinData::gameSkin().currentGameData().bundleVersion;
  ex.roomServiceIsLocal = online::chosenServerIsLocal();
  // The table is loaded through ex.invoke with a delay of 0.0, not called directly by whoever
  // triggers it. Capturing ex by reference is sound because the function is stored in ex itself.
  ex.loadGameScenes = [&ex, &world] { ex.invoke("loadGameScenes", 0.0, [&world] { loadGameTable(world); }); };

  addNotificationHandler(controllers);

  // A bundle of references that ends with this function. Builders may keep references to the
  // controllers in their callbacks, but never to `parts`.
  IntroParts parts{ui, ex, canvas};
  buildSplashScreen(parts);
  buildLoginScreen(parts);
  buildMainMenu(parts);
  buildSettingsScreen(parts);
  buildGuestLoginWindow(parts);
  buildLeaderboardWindow(parts);
  buildAchievementsWindow(parts);
  buildTitleNewsWindow(parts);
  buildStoreWindow(parts);
  buildBetSelectionWindow(parts);
  buildStatisticsWindow(parts);
  buildUpdateProfileWindow(parts);
  buildKikiAdsWindow(parts);
  buildHelpWindows(parts);
  buildPrivateTableWindows(parts);
  buildDailyRewardWindow(parts);
  buildAchievementBanner(canvas);
  game::frontend::DialogBox::create(scene);
}

}  // namespace scenes
