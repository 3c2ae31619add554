// What the HUD's screens and windows show over what lies under them, drawn
// through SDL's offscreen driver: a box hides whatever is behind it.
#include <filesystem>

#include "TableFixture.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Surface.h"
#include "engine/ui/RectTransform.h"
#include "scenes/Scenes.h"

using namespace scenetest;
using scenes::UIScreens;
using scenes::UIWindows;

namespace {

class HudPictureTest : public TableFixture {
 protected:
  engine::render::SurfacePtr shot(const char* name) {
    const auto file = folder.path() / name;
    EXPECT_TRUE(app->saveScreenshot(file));
    return engine::render::loadPicture(file);
  }

  // The pixels of a box, less its rounded corners, in two pictures: how many differ.
  int differences(const engine::Node& box, float cornerRadius, const engine::render::SurfacePtr& a,
                  const engine::render::SurfacePtr& b) {
    const engine::render::RectF design = box.getComponent<engine::ui::RectTransform>()->designBounds();
    const engine::render::RectF pixels =
        app->renderer().letterbox().rectToPixels(design.expanded(-cornerRadius - 2.0f));
    int differing = 0;
    for (int y = int(pixels.y); y < int(pixels.bottom()); ++y)
      for (int x = int(pixels.x); x < int(pixels.right()); ++x) {
        const engine::Color p = engine::render::pixelAt(*a, x, y);
        const engine::Color q = engine::render::pixelAt(*b, x, y);
        if (p.r != q.r || p.g != q.g || p.b != q.b) ++differing;
      }
    return differing;
  }

  engine::Node& pauseBox() const { return *hud().screens[size_t(UIScreens::PauseScreen)]->findChild("Box"); }
  engine::Node& rulesBox() const { return *hud().windows[size_t(UIWindows::GameRulesWindow)]->findChild("Box"); }
};

TEST_F(HudPictureTest, TheRulesWindowHidesThePauseScreenBehindIt) {
  openTable();
  advance(1.0);
  hud().TogglePauseScreen();
  advance(0.5);  // the pause screen has faded in
  hud().ShowGameRulesWindow();
  const engine::render::SurfacePtr over = shot("rules-over-pause.png");
  ASSERT_TRUE(over);
  // For people to look at.
  const auto out = std::filesystem::path(GINRUMMY_TEST_OUTPUT_DIR);
  std::filesystem::create_directories(out);
  EXPECT_TRUE(app->saveScreenshot(out / "hud-rules-over-pause.png"));

  pauseBox().setActive(false);
  const engine::render::SurfacePtr alone = shot("rules-alone.png");
  ASSERT_TRUE(alone);
  EXPECT_EQ(differences(rulesBox(), 26.0f, over, alone), 0)
      << "nothing of \"Game Paused\", its switches or its buttons shows through the rules";
}

TEST_F(HudPictureTest, ThePauseScreenHidesTheTableBehindItsBox) {
  openTable();
  advance(3.0);  // dealt: cards lie under the pause box
  hud().TogglePauseScreen();
  advance(0.5);
  const engine::render::SurfacePtr over = shot("pause-over-table.png");
  ASSERT_TRUE(over);
  engine::Scene* table = app->world().scenes().findScene(scenes::kGameSceneName);
  ASSERT_NE(table, nullptr);
  table->find("Table")->setActive(false);
  const engine::render::SurfacePtr bare = shot("pause-over-nothing.png");
  ASSERT_TRUE(bare);
  EXPECT_EQ(differences(pauseBox(), 26.0f, over, bare), 0) << "the hand's cards do not show through the pause box";
}

}  // namespace
