// The leaderboard window: two tabs (all time, weekly), each a recycling list
// of rows with the rank, the picture, the name and the score.
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "frontend/intro/UILeaderboardPanel.h"
#include "scenes/IntroSceneBuilder.h"
#include "scenes/PictureDownloads.h"
#include "scenes/SceneServices.h"
#include "scenes/UiKit.h"
#include "services/FacebookManager.h"

namespace scenes::intro {

using engine::render::HorizontalAlign;
using game::frontend::UILeaderboardItem;
using game::frontend::UILeaderboardPanel;

namespace {

// Builds the leaderboard window and its two lists, of which one is visible at the start. The
// window builder first makes sure the UI controller has a way to fetch pictures, then creates the
// panel that holds the score vectors, the lists that read them and the tabs that switch between
// them. Rows are made on the list's request by makeRow and filled by index from the vector of
// their list, so the panel's data has to live as long as the lists.
constexpr float kRowHeight = 78.0f;
constexpr float kListWidth = 860.0f;

// The picture sources are handed over once, when the row is made, and not when it is filled. They
// therefore have to be set on the controller before the list asks for its first row.
Node& makeRow(Node& content, game::frontend::IntroScreenUIController& ui) {
  Node& row = kit::place(content, "Row", {0, 0, kListWidth, kRowHeight});
  kit::panel(row, {1, 1, 1, 0.07f}, 18.0f).setRaycastTarget(false);
  auto& item = row.addComponent<UILeaderboardItem>();
  item.standingLabel = engine::refTo(
      kit::labelAt(row, "Standing", {16, 0, 90, kRowHeight}, "", 30.0f, colors::gold, HorizontalAlign::Center, true));
  Node& ring = kit::place(row, "PictureRing", {120, 7, 64, 64});
  kit::panel(ring, colors::gold, 32.0f).setRaycastTarget(false);
  // Inset by 3 units in the 64 unit ring, which leaves a gold rim around the 58 unit picture. The
  // loader takes the same rectangle, so it stands exactly where the picture will be.
  Node& picture = kit::place(ring, "Picture", {3, 3, 58, 58});
  auto& image = picture.addComponent<engine::ui::Image>();
  image.setPreserveAspect(true);
  image.setRaycastTarget(false);
  item.profilePic = engine::refTo(image);
  Node& loader = kit::place(ring, "Loader", {3, 3, 58, 58});
  kit::labelAt(loader, "Dots", {0, 0, 58, 58}, "\u2026", 30.0f, colors::ink, HorizontalAlign::Center, true);
  item.loader = engine::refTo(loader);
  item.nameLabel = engine::refTo(
      kit::labelAt(row, "Name", {204, 0, 460, kRowHeight}, "", 30.0f, colors::cream, HorizontalAlign::Left, false));
  item.scoreLabel = engine::refTo(
      kit::labelAt(row, "Score", {680, 0, 160, kRowHeight}, "", 30.0f, colors::gold, HorizontalAlign::Right, true));
  item.guestAvatars = ui.guestAvatarPictures;
  item.fetchPicture = ui.fetchPicture;
  item.socialPictureURL = ui.socialPictureURL;
  return row;
}

// `rows` is captured by reference, so the list sees later changes to the vector's content. Callers
// must pass one that outlives the list, such as a member of the panel on the window's root.
engine::ui::ScrollList& listView(Node& box, const char* name, game::frontend::IntroScreenUIController& ui,
                                 std::vector<game::frontend::LeaderboardItem>& rows) {
  Node& view = kit::place(box, name, {40, 168, kListWidth, 430});
  kit::panel(view, {0, 0, 0, 0.25f}, 20.0f);
  auto& list = view.addComponent<engine::ui::ScrollList>();
  list.setRows(
      kRowHeight, 8.0f, [&ui](Node& content) -> Node& { return makeRow(content, ui); },
      [&rows](Node& row, std::size_t index) {
        // The vector can shrink or be cleared while the list still asks for an old index; such a
        // row is left as it was.
        if (index >= rows.size()) return;
        if (auto* item = row.getComponent<UILeaderboardItem>()) item->UpdateContent(rows[index]);
      });
  return list;
}

}  // namespace

void buildLeaderboardWindow(IntroParts& parts) {
  // An existing fetcher is kept. Without services or a renderer none is made, and rows then
  // receive an empty function.
  if (!parts.ui.fetchPicture) {
    SceneServices* s = services();
    if (s != nullptr && s->renderer != nullptr) {
      // An empty cache folder is passed on as it is: joined with "pictures" it would turn into a
      // relative path in the working directory.
      auto downloads = std::make_shared<PictureDownloads>(
          *s->renderer, s->cacheFolder.empty() ? s->cacheFolder : s->cacheFolder / "pictures",
          [](const std::string& url, std::function<void(bool, const std::string&)> done) {
            game::FacebookManager* social = game::FacebookManager::instance;
            // The manager is looked up at each download, not when the window is built. If it or
            // its client is absent, `done` is still called, with false, so the request ends
            // instead of hanging.
            if (social == nullptr || social->client() == nullptr) return done(false, "");
            social->client()->downloadPicture(url, std::move(done));
          });
      // The shared pointer keeps the downloader alive beyond this block, and copies of the
      // function, such as those given to rows, share the same one.
      parts.ui.fetchPicture = [downloads](const std::string& url,
                                          std::function<void(engine::render::TexturePtr)> done) {
        downloads->fetch(url, std::move(done));
      };
    }
  }
  Node& box = addWindow(parts, "LeaderboardWindow", game::UIWindows::LeaderboardWindow, {940, 630}, LKeys::LEADERBOARD);
  Node& windowNode = *box.parent();
  auto& panel = windowNode.addComponent<UILeaderboardPanel>();
  auto& ui = parts.ui;
  panel.closeWindow = [&ui] { ui.HideWindow(game::UIWindows::LeaderboardWindow, nullptr); };
  panel.globalLeaderboardScrollView = engine::refTo(listView(box, "GlobalList", ui, panel.globalLeaderboard));
  panel.weeklyLeaderboardScrollView = engine::refTo(listView(box, "WeeklyList", ui, panel.weeklyLeaderboard));
  // The global list is the one shown first; both take up the same rectangle, so they must not be
  // visible together.
  panel.weeklyLeaderboardScrollView->node().setActive(false);
  engine::ui::Text& noScores = localizedLabel(box, "NoScoresYet", {120, 300, 700, 80}, LKeys::NOSCORESYET, 28.0f,
                                              colors::muted, HorizontalAlign::Center, false);
  noScores.node().setActive(false);
  panel.noScoresLabel = engine::refTo(noScores.node());
  struct Tab {
    const char* name;
    LKeys caption;
    float x;
  };
  const Tab tabs[] = {{"GlobalTab", LKeys::GLOBAL, 180}, {"WeeklyTab", LKeys::WEEKLY, 500}};
  for (const Tab& tab : tabs) {
    // Compares the characters of the name, so renaming the first tab in the table without changing
    // this literal would make both tabs weekly.
    const bool global = std::string_view(tab.name) == "GlobalTab";
    // `global` is captured by value because it ends with each pass of the loop, while the panel
    // outlives the button.
    styledButton(box, tab.name, {tab.x, 92, 260, 58}, "Secondary", tab.caption, "", 24.0f,
                 [&panel, global] { global ? panel.ShowGlobalLeaderboard() : panel.ShowWeeklyLeaderboard(); });
    // The marker is centred right under its tab: 100 + 60 + 100 = 260 across, and 92 + 58 = 150
    // down. For the global tab at x = 180 it spans 280 to 340.
    Node& arrow = kit::place(box, std::string(tab.name) + "Arrow", {tab.x + 100, 150, 60, 12});
    kit::panel(arrow, colors::gold, 6.0f).setRaycastTarget(false);
    (global ? panel.globalLeaderboardArrow : panel.weeklyLeaderboardArrow) = engine::refTo(arrow);
  }
}

}  // namespace scenes::intro
