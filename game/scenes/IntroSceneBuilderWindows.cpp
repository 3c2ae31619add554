// The windows over the main menu: the guest's name and avatar, the stakes,
// the player's statistics, and the game rules and how-to-play windows,
// whose pages are the table's own.
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "frontend/config/GameSkins.h"
#include "frontend/intro/GuestName.h"
#include "frontend/ui/UILocalizedText.h"
#include "scenes/GameSceneUIController.h"
#include "scenes/HelpWindows.h"
#include "scenes/IntroSceneBuilder.h"
#include "scenes/SceneServices.h"
#include "scenes/UiKit.h"
#include "services/Game.h"

namespace scenes::intro {

using engine::render::HorizontalAlign;
using game::UIWindows;

namespace {

// With a step of 104 from x = 76, the seventh frame ends at 76 + 624 + 92 = 792, inside the 860
// wide boxes that hold the grid. Two rows from y = 186 end at 382, above the buttons at 440; a
// third would reach 486, so the layout has room for 14 avatars.
constexpr int kAvatarsPerRow = 7;

// Shared by the login and the update window, so a name is held to the same length and the same
// characters in both.
engine::ui::InputField& nameField(Node& box, const RectF& rect) {
  auto& field = inputField(box, "NameField", rect, LKeys::ENTERTHEGUESTNAME);
  field.setCharacterLimit(game::frontend::kMaxGuestNameLength);
  field.setCharacterFilter(game::frontend::isGuestNameCharacter);
  return field;
}

// The guest avatars in rows; each frame goes to `frames`, a tap calls `choose`
// with its index. The pictures are kept once, by the guest window's grid.
void avatarGrid(Node& box, IntroParts& parts, float top, std::vector<engine::Ref<engine::ui::Image>>& frames,
                std::function<void(int)> choose) {
  const auto& data = game::config::GameSkinData::gameSkin().currentGameData();
  auto& ui = parts.ui;
  // Decided before the loop, because the loop itself fills the list: a test inside it would keep
  // only the first picture. The grid built second finds the list filled and leaves it alone.
  const bool keepPictures = ui.guestAvatarPictures.empty();
  const int count = int(data.guestAvatars.size());
  for (int i = 0; i < count; ++i) {
    // For example, i = 9 lands in column 2 of row 1: x = 76 + 208 = 284 and y = top + 104.
    const float x = 76.0f + 104.0f * float(i % kAvatarsPerRow);
    const float y = top + 104.0f * float(i / kAvatarsPerRow);
    Node& frame = kit::place(box, "Avatar" + std::to_string(i), {x, y, 92, 92});
    // A radius of 46 is half of 92, which makes the panel a circle. The 80 wide picture is placed
    // 6 in from each side, so this colour stays visible as a rim around it.
    auto& ring = kit::panel(frame, ui.avatarDeselectedColor, 46.0f);
    ring.setRaycastTarget(false);
    frames.push_back(engine::refTo(ring));
    engine::render::TexturePtr picture;
    if (SceneServices* s = services())
      picture = s->picture(data.guestAvatarFolder + "/" + data.guestAvatars[size_t(i)] + ".png");
    // A picture that failed to load is pushed as null too, so that a position in this list stays
    // equal to the avatar's index.
    if (keepPictures) ui.guestAvatarPictures.push_back(picture);
    Node& face = kit::place(frame, "Picture", {6, 6, 80, 80});
    auto& image = face.addComponent<engine::ui::Image>();
    if (picture)
      image.setTexture(picture);
    else
      image.setColor({0.3f, 0.5f, 0.8f, 1.0f});
    image.setPreserveAspect(true);
    image.setRaycastTarget(false);
    // The closure takes its own copies of `choose` and `i`, since it runs long after this loop and
    // this function have ended.
    tapArea(frame, "Tap", {0, 0, 92, 92}, [choose, i] { choose(i); });
  }
}

// The table builds the pages under a host that never starts; the pages move
// into this scene's windows and the host goes.
void moveHelpPages(Node& rulesBox, Node& howToBox, Node& canvas) {
  Node& host = canvas.createChild("HelpPages");
  host.setActive(false);
  // The controller is added only after the host is switched off. It serves here as the place where
  // the two table builders record their windows.
  auto& tableHud = host.addComponent<GameSceneUIController>();
  buildGameRulesWindow(host, tableHud);
  buildHowToPlayWindow(host, tableHud);
  // A missing window, box or page is passed over without an error, so renaming a page in the
  // table's builders makes it vanish from these windows silently.
  auto move = [](Node* window, Node& into, std::initializer_list<const char*> names) {
    Node* box = window ? window->findChild("Box") : nullptr;
    if (box == nullptr) return;
    for (const char* name : names)
      if (Node* page = box->findChild(name)) page->setParent(&into, false);
  };
  // The index is spelled with `scenes::` because the plain name `UIWindows` means
  // `game::UIWindows` here, and the table's list is indexed by the other enumeration.
  move(tableHud.windows[size_t(scenes::UIWindows::GameRulesWindow)], rulesBox, {"Left", "Right"});
  move(tableHud.windows[size_t(scenes::UIWindows::HowToPlayWindow)], howToBox, {"Hint", "Demo"});
  // Must come after the moves: the pages have new parents by then, while anything still under the
  // host goes with it.
  host.destroy();
}

}  // namespace

// Builds a framed field with two text nodes under it, one for the placeholder and one for what is
// typed, and connects both to the InputField. Callers add their own limits and subscriptions to
// the returned field.
engine::ui::InputField& inputField(Node& parent, std::string name, const RectF& rect, LKeys placeholderKey) {
  Node& frame = kit::place(parent, std::move(name), rect);
  kit::panel(frame, {0, 0, 0, 0.45f}, 20.0f, 2.0f, colors::edge);
  Node& fieldNode = frame.createChild("Field");
  // The margin of 24 is larger than the frame's corner radius of 20, so the text starts clear of
  // the rounded corners.
  engine::ui::rectOf(fieldNode).stretch(24, 6, 24, 6);
  auto& field = fieldNode.addComponent<engine::ui::InputField>();
  // Both texts come from one recipe, so typed words appear in the same place and size as the
  // placeholder they replace.
  auto makeText = [&fieldNode](const char* nodeName, Color color) -> engine::ui::Text& {
    Node& node = fieldNode.createChild(nodeName);
    engine::ui::rectOf(node).stretch();
    auto& text = node.addComponent<engine::ui::Text>();
    text.setFontSize(30.0f);
    text.setColor(color);
    text.setWrap(false);
    // What the player types is shown as it is; markup in it must not be interpreted.
    text.setRichText(false);
    text.setAlignment(HorizontalAlign::Left, engine::render::VerticalAlign::Middle);
    text.setRaycastTarget(false);
    return text;
  };
  engine::ui::Text& placeholder = makeText("Placeholder", {1, 1, 1, 0.4f});
  // The text is set at once, and the component beside it keeps the same key so that the words can
  // be looked up again later.
  placeholder.setText(game::Game::GetLocTxt(placeholderKey));
  placeholder.node().addComponent<localization::UILocalizedText>(placeholderKey);
  field.setTextComponent(&makeText("Text", colors::cream));
  field.setPlaceholder(&placeholder);
  return field;
}

// Enter in the name field and the Submit button both end in SubmitUserName, so the checks there
// cover either way. The callbacks hold `ui` by reference, so it has to outlive this window.
void buildGuestLoginWindow(IntroParts& parts) {
  Node& box = addWindow(parts, "GuestLoginWindow", UIWindows::GuestLoginWindow, {860, 560}, LKeys::LOGINASGUEST, false);
  auto& ui = parts.ui;
  ui.guestNameField = engine::refTo(nameField(box, {130, 96, 600, 68}));
  ui.guestNameField->onSubmit.subscribe([&ui](const std::string&) { ui.SubmitUserName(); });
  ui.guestNameField->onRefused.subscribe([&ui](engine::ui::InputField::Refusal why) { ui.onGuestNameRefused(why); });
  avatarGrid(box, parts, 186, ui.guestAvatarFrames, [&ui](int i) { ui.SelectAvatar(i); });
  styledButton(box, "Submit", {280, 440, 300, 84}, "Primary", LKeys::SUBMIT, "", 30.0f, [&ui] { ui.SubmitUserName(); });
}

// Lays the stakes out in three columns and two rows. Amounts after the sixth get no button, and an
// empty list gives an empty window.
void buildBetSelectionWindow(IntroParts& parts) {
  Node& box = addWindow(parts, "BetSelectionWindow", UIWindows::BetSelectionWindow, {760, 400}, LKeys::CHOOSEBET);
  auto& ex = parts.ex;
  for (size_t i = 0; i < ex.betAmounts.size() && i < 6; ++i) {
    // For example, i = 4 is column 1 of row 1: x = 50 + 230 = 280 and y = 118 + 110 = 228. The
    // third column ends at 710, leaving the same margin of 50 as on the left.
    const float x = 50.0f + 230.0f * float(i % 3);
    const float y = 118.0f + 110.0f * float(i / 3);
    const int amount = ex.betAmounts[i];
    // The amount is plain digits, so there is no text key. The leading spaces push the digits to
    // the right to make room for the coin. The callback captures the amount by value, so a later
    // change to the list doesn't alter a built button.
    auto& button =
        styledButton(box, "Bet" + std::to_string(amount), {x, y, 200, 72}, "Secondary", std::nullopt,
                     "      " + std::to_string(amount), 28.0f, [&ex, amount] { ex.onChooseBetAmount(amount); });
    coinIcon(button.node(), "Coin", {44, 36}, 34);
  }
}

// The player's profile: picture, name, level and coins over the statistics,
// and the way to edit a guest's profile (shown only where that is possible).
void buildStatisticsWindow(IntroParts& parts) {
  // The labels start empty; this builder only lays them out and hands references to the
  // controllers. The header's go to `ui`, the four statistics to `ex`. The node is called
  // StatisticsWindow, but the window is registered as ProfileWindow.
  Node& box = addWindow(parts, "StatisticsWindow", UIWindows::ProfileWindow, {640, 640}, LKeys::PLAYERSTATS);
  auto& ex = parts.ex;
  auto& ui = parts.ui;
  Node& header = kit::place(box, "Header", {50, 96, 540, 112});
  Node& face = kit::place(header, "Avatar", {6, 6, 100, 100});
  auto& avatar = face.addComponent<engine::ui::Image>();
  avatar.setPreserveAspect(true);
  avatar.setRaycastTarget(false);
  ui.profileAvatarImage = engine::refTo(avatar);
  ui.profileNameLabel = engine::refTo(
      kit::labelAt(header, "Name", {124, 4, 300, 56}, "", 30.0f, colors::cream, HorizontalAlign::Left, true));
  ui.profileLevelLabel = engine::refTo(
      kit::labelAt(header, "Level", {124, 58, 300, 48}, "", 24.0f, colors::muted, HorizontalAlign::Left, false));
  coinIcon(header, "Coin", {444, 56}, 30);
  ui.profileCoinsLabel = engine::refTo(
      kit::labelAt(header, "Coins", {462, 28, 78, 56}, "", 24.0f, colors::gold, HorizontalAlign::Right, true));
  // Pairs a caption with the address of the controller's reference that is to receive the value
  // label, so that one loop can build the rows and fill the references.
  struct Row {
    LKeys caption;
    engine::Ref<engine::ui::Text>* value;
  };
  const Row rows[] = {{LKeys::GAMESPLAYED, &ex.gamesPlayedLabel},
                      {LKeys::GAMESWON, &ex.gamesWonLabel},
                      {LKeys::WINPERCENT, &ex.winPercentLabel},
                      {LKeys::LEADERBOARDRANK, &ex.rankLabel}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    // The rows start at 222, 298, 374 and 450; the last ends at 516, above the button at 540. A
    // fifth row would run into that button.
    Node& row = kit::place(box, "Row" + std::to_string(i), {50, 222 + 76.0f * float(i), 540, 66});
    kit::panel(row, {1, 1, 1, i % 2 == 0 ? 0.07f : 0.03f}, 18.0f).setRaycastTarget(false);
    localizedLabel(row, "Caption", {24, 0, 330, 66}, rows[i].caption, 24.0f, colors::cream, HorizontalAlign::Left,
                   false);
    *rows[i].value = engine::refTo(
        kit::labelAt(row, "Value", {330, 0, 186, 66}, "", 28.0f, colors::gold, HorizontalAlign::Right, true));
  }
  auto& update = styledButton(box, "UpdateProfile", {170, 540, 300, 76}, "Secondary", LKeys::UPDATEPROFILE, "", 26.0f,
                              [&ui] { ui.ShowUpdateProfileWindow(); });
  // The reference is to the node and not to the button, because the whole node is switched. It
  // starts hidden, and the controller has to show it.
  ui.profileUpdateButton = engine::refTo(update.node());
  update.node().setActive(false);
}

// A guest's new display name and avatar; Save asks the backend, Cancel keeps the old ones.
void buildUpdateProfileWindow(IntroParts& parts) {
  Node& box =
      addWindow(parts, "UpdateProfileWindow", UIWindows::UpdateProfileWindow, {860, 560}, LKeys::UPDATEPROFILE, false);
  auto& ui = parts.ui;
  // The field and the grid sit where the login window has them, but go into separate references,
  // so the two windows keep their own text and their own selected frame.
  ui.updateNameField = engine::refTo(nameField(box, {130, 96, 600, 68}));
  ui.updateNameField->onSubmit.subscribe([&ui](const std::string&) { ui.SubmitUpdateUserName(); });
  ui.updateNameField->onRefused.subscribe([&ui](engine::ui::InputField::Refusal why) { ui.onGuestNameRefused(why); });
  avatarGrid(box, parts, 186, ui.updateAvatarFrames, [&ui](int i) { ui.SelectUpdateAvatar(i); });
  styledButton(box, "Cancel", {120, 440, 290, 84}, "Secondary", LKeys::CANCEL, "", 30.0f,
               [&ui] { ui.CloseUpdateProfileWindow(); });
  styledButton(box, "Save", {450, 440, 290, 84}, "Primary", LKeys::SAVE, "", 30.0f,
               [&ui] { ui.SubmitUpdateUserName(); });
}

// The cross-promotion banner: the promoted game's picture and a button to its page.
void buildKikiAdsWindow(IntroParts& parts) {
  Node& box = addWindow(parts, "KikiAdsWindow", UIWindows::KikiAdsWindow, {860, 560}, LKeys::MOREGAMES);
  auto& ui = parts.ui;
  Node& frame = kit::place(box, "Picture", {60, 96, 740, 330});
  auto& picture = frame.addComponent<engine::ui::Image>();
  // The promoted picture may have other proportions than the 740 x 330 frame; it is fitted without
  // being distorted.
  picture.setPreserveAspect(true);
  ui.kikiAdImage = engine::refTo(picture);
  tapArea(frame, "Tap", {0, 0, 740, 330}, [&ui] { ui.OnKikiAdCheckOut(); });
  styledButton(box, "CheckOut", {150, 450, 560, 84}, "Primary", LKeys::CHECKOUTNEWGAME, "", 24.0f,
               [&ui] { ui.OnKikiAdCheckOut(); });
}

void buildHelpWindows(IntroParts& parts) {
  // Both windows have to exist before the pages are moved, since their boxes become the pages' new
  // parents.
  Node& rules = addWindow(parts, "GameRulesWindow", UIWindows::GameRulesWindow, {980, 600}, LKeys::GAMERULES);
  Node& howTo = addWindow(parts, "HowToPlayWindow", UIWindows::HowToPlayWindow, {980, 600}, LKeys::HOWTOPLAY);
  moveHelpPages(rules, howTo, parts.canvas);
}

}  // namespace scenes::intro
