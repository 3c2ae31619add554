// The achievements window, the completion banner and the news window.
#include "engine/ui/ButtonBase.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "frontend/intro/UIAchievementsPanel.h"
#include "scenes/IntroSceneBuilder.h"
#include "scenes/UiKit.h"

namespace scenes::intro {

using engine::render::HorizontalAlign;
using game::frontend::UIAchievementItem;

namespace {

// Builds three pieces of the intro interface: the scrolling achievements list, the banner for a
// completed achievement and the news window. Each builder lays out nodes with empty texts and
// hands Refs to the component that fills them later: the panel and its row items, the banner's
// component, or the UI controller for the news. The list asks for rows through achievementRow and
// has them filled through the panel's bindRow.
constexpr float kRowHeight = 76.0f;
constexpr float kListWidth = 860.0f;

// Makes a blank row that knows nothing of its achievement; bindRow supplies that by index. The
// columns run left to right inside 860 units: title and bar to 464, progress to 650, tick to 700,
// coin around 730, reward to 848.
Node& achievementRow(Node& content) {
  Node& row = kit::place(content, "Row", {0, 0, kListWidth, kRowHeight});
  kit::panel(row, {1, 1, 1, 0.07f}, 18.0f).setRaycastTarget(false);
  auto& item = row.addComponent<UIAchievementItem>();
  item.titleLabel = engine::refTo(
      kit::labelAt(row, "Title", {24, 4, 440, 40}, "", 24.0f, colors::cream, HorizontalAlign::Left, true));
  Node& bar = kit::place(row, "Bar", {24, 50, 440, 14});
  kit::panel(bar, {0, 0, 0, 0.5f}, 7.0f).setRaycastTarget(false);
  Node& fill = bar.createChild("Fill");
  auto& fillRect = engine::ui::rectOf(fill);
  // Both anchors lie on the bar's left edge and span its height, so the x of the size delta is the
  // plain width and the height follows the bar. With the pivot at the left as well, a change of
  // width moves only the right end: 220 of the 440 would fill the left half.
  fillRect.setAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
  fillRect.setPivot({0.0f, 0.5f});
  fillRect.setSizeDelta({440.0f, 0.0f});
  fillRect.setAnchoredPosition({0.0f, 0.0f});
  kit::panel(fill, {0.45f, 0.86f, 0.42f, 1.0f}, 7.0f).setRaycastTarget(false);
  item.barFill = engine::refTo(fill);
  item.progressLabel = engine::refTo(kit::labelAt(row, "Progress", {480, 0, 170, kRowHeight}, "", 22.0f, colors::muted,
                                                  HorizontalAlign::Center, false));
  Node& tick = kit::place(row, "Tick", {652, 14, 48, 48});
  kit::labelAt(tick, "Mark", {0, 0, 48, 48}, "\u2714", 34.0f, {0.45f, 0.86f, 0.42f, 1.0f}, HorizontalAlign::Center,
               true);
  item.tick = engine::refTo(tick);
  coinIcon(row, "Coin", {730, kRowHeight * 0.5f}, 34);
  item.rewardLabel = engine::refTo(
      kit::labelAt(row, "Reward", {752, 0, 96, kRowHeight}, "", 24.0f, colors::gold, HorizontalAlign::Right, true));
  return row;
}

}  // namespace

void buildAchievementsWindow(IntroParts& parts) {
  Node& box =
      addWindow(parts, "AchievementsWindow", game::UIWindows::AchievementsWindow, {940, 630}, LKeys::ACHIEVEMENTS);
  // The panel sits on the window's root beside the UIWindow, not on the box. The callbacks below
  // hold it by reference, which works because the list lives further down the same tree.
  auto& panel = box.parent()->addComponent<game::frontend::UIAchievementsPanel>();
  auto& ui = parts.ui;
  panel.closeWindow = [&ui] { ui.HideWindow(game::UIWindows::AchievementsWindow, nullptr); };
  Node& view = kit::place(box, "List", {40, 100, kListWidth, 500});
  kit::panel(view, {0, 0, 0, 0.25f}, 20.0f);
  auto& list = view.addComponent<engine::ui::ScrollList>();
  list.setRows(
      kRowHeight, 8.0f, [](Node& content) -> Node& { return achievementRow(content); },
      [&panel](Node& row, std::size_t index) { panel.bindRow(row, index); });
  panel.list = engine::refTo(list);
}

// The component goes on the root, which stays active, and only the plate is switched off.
// Deactivating the root instead would switch off the component along with its picture. The plate
// is centred: 390 + 500 + 390 = 1280.
void buildAchievementBanner(Node& canvas) {
  Node& root = kit::place(canvas, "AchievementBanner", {0, 0, 1280, 720});
  Node& plate = kit::place(root, "Plate", {390, 16, 500, 110});
  kit::panel(plate, colors::window, 26.0f, 2.5f, colors::gold).setRaycastTarget(false);
  kit::labelAt(plate, "Star", {16, 0, 80, 110}, "\u2605", 58.0f, colors::gold, HorizontalAlign::Center, true);
  localizedLabel(plate, "Caption", {100, 12, 380, 36}, LKeys::ACHIEVEMENTS, 20.0f, colors::muted, HorizontalAlign::Left,
                 false);
  // Titles run longer in some languages: a size that fits them on one line.
  auto& name = kit::labelAt(plate, "Name", {100, 46, 380, 52}, "", 25.0f, colors::cream, HorizontalAlign::Left, true);
  name.setWrap(false);
  // Made last, so that it finds its parts when it wakes.
  auto& banner = root.addComponent<game::frontend::UIAchievementsNotification>();
  banner.nameLabel = engine::refTo(name);
  banner.plate = engine::refTo(plate);
  plate.setActive(false);
}

void buildTitleNewsWindow(IntroParts& parts) {
  Node& box = addWindow(parts, "TitleNewsWindow", game::UIWindows::TitleNewsWindow, {860, 560}, LKeys::NEWS);
  auto& ui = parts.ui;
  ui.newsTitleLabel = engine::refTo(
      kit::labelAt(box, "NewsTitle", {50, 100, 760, 60}, "", 30.0f, colors::gold, HorizontalAlign::Center, true));
  auto& body =
      kit::labelAt(box, "NewsBody", {60, 170, 740, 340}, "", 24.0f, colors::cream, HorizontalAlign::Left, false);
  body.setRichText(true);
  ui.newsBodyLabel = engine::refTo(body);
  // The button shares the label's node, so the text itself is what gets tapped, and the captured
  // `body` goes away together with the subscription that uses it.
  body.node().addComponent<engine::ui::ButtonBase>().onClick.subscribe([&ui, &body] { ui.onNewsItemClick(body); });
}

}  // namespace scenes::intro
