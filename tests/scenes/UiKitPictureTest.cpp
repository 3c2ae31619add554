// The table's rounded panels and buttons drawn through SDL's offscreen driver
// at window sizes that scale the design canvas by odd factors: a shape that
// is symmetric comes out symmetric, and a flat fill comes out flat, so no
// line or notch shows where parts of it meet.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Scene.h"
#include "engine/render/Surface.h"
#include "scenes/UiKit.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Color;
using engine::render::PixelSize;
namespace kit = scenes::kit;

constexpr Color kCloth{0.10f, 0.40f, 0.20f, 1.0f};

struct PixelBox {
  int left, top, right, bottom;  // right and bottom exclusive
};

class UiKitPicture : public testing::TestWithParam<PixelSize> {
 protected:
  void SetUp() override {
    engine::app::AppOptions options;
    options.display = engine::app::DisplayMode::Offscreen;
    options.windowSize = GetParam();
    options.cacheFolder = folder.path() / "cache";
    app = std::make_unique<engine::app::Application>(options);
    ASSERT_TRUE(app->ok()) << app->error();
    root = &kit::canvasRoot(app->world().scenes().activeScene(), "Root", 0);
    kit::panel(*root, kCloth);
  }

  engine::render::SurfacePtr draw() {
    app->advance(0.1);
    const auto file = folder.path() / "shapes.png";
    EXPECT_TRUE(app->saveScreenshot(file));
    return engine::render::loadPicture(file);
  }

  static std::uint32_t rgb(const engine::render::SurfacePtr& picture, int x, int y) {
    const Color c = engine::render::pixelAt(*picture, x, y);
    return std::uint32_t(std::lround(c.r * 255)) << 16 | std::uint32_t(std::lround(c.g * 255)) << 8 |
           std::uint32_t(std::lround(c.b * 255));
  }

  // Where a shape drawn over the plain cloth lies, found from its pixels.
  PixelBox boxOf(const engine::render::SurfacePtr& picture, const engine::Node& node) {
    const engine::render::RectF design = node.getComponent<engine::ui::RectTransform>()->designBounds();
    const engine::render::RectF near = app->renderer().letterbox().rectToPixels(design.expanded(4.0f));
    const std::uint32_t cloth = rgb(picture, int(near.x), int(near.y));
    PixelBox box{int(near.right()), int(near.bottom()), int(near.x), int(near.y)};
    for (int y = int(near.y); y < int(near.bottom()); ++y)
      for (int x = int(near.x); x < int(near.right()); ++x) {
        if (rgb(picture, x, y) == cloth) continue;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
      }
    return box;
  }

  // Every pixel against its mirror image across both middle lines.
  int asymmetries(const engine::render::SurfacePtr& picture, const PixelBox& box) {
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) {
        const int mx = box.left + box.right - 1 - x;
        const int my = box.top + box.bottom - 1 - y;
        if (rgb(picture, x, y) != rgb(picture, mx, y) || rgb(picture, x, y) != rgb(picture, x, my)) ++count;
      }
    return count;
  }

  // The pixels inside the band of corners and outline: one colour throughout.
  int shadesInside(const engine::render::SurfacePtr& picture, const PixelBox& box, int inset) {
    std::set<std::uint32_t> shades;
    for (int y = box.top + inset; y < box.bottom - inset; ++y)
      for (int x = box.left + inset; x < box.right - inset; ++x) shades.insert(rgb(picture, x, y));
    return int(shades.size());
  }

  float pixelScale() const { return app->renderer().letterbox().scale; }

  testsupport::TempFolder folder{"ginrummy-uikit"};
  std::unique_ptr<engine::app::Application> app;
  engine::Node* root = nullptr;
};

TEST_P(UiKitPicture, AGlowIsOneShadeInsideItsEdgeAndAsRoundOnBothSides) {
  // The seat's turn glow: a faint fill inside a brighter edge, round ends.
  engine::Node& glow = kit::place(*root, "Glow", {100.3f, 100.7f, 282, 108});
  kit::panel(glow, {1, 0.85f, 0.35f, 0.10f}, 54.0f, 4.0f, {1, 0.85f, 0.35f, 0.8f});
  engine::Node& back = kit::place(*root, "Back", {100, 300, 400, 200});
  kit::panel(back, {0, 0, 0, 0.5f}, 26.0f, 2.0f, {1, 0.8f, 0.3f, 0.5f});
  const engine::render::SurfacePtr picture = draw();
  ASSERT_TRUE(picture);
  for (const engine::Node* node : {&glow, &back}) {
    const PixelBox box = boxOf(picture, *node);
    ASSERT_GT(box.right - box.left, 20) << node->name();
    EXPECT_EQ(asymmetries(picture, box), 0) << node->name();
  }
  // The glow is a pill: along its middle row, between the edges at its two
  // ends, the round ends have the shade of the body.
  const PixelBox pill = boxOf(picture, glow);
  std::set<std::uint32_t> shades;
  const int edge = int(std::ceil(5.0f * pixelScale())) + 1;
  for (int x = pill.left + edge; x < pill.right - edge; ++x)
    shades.insert(rgb(picture, x, (pill.top + pill.bottom) / 2));
  EXPECT_EQ(shades.size(), 1u);
  // Inside the reach of its corners the panel is its fill alone.
  EXPECT_EQ(shadesInside(picture, boxOf(picture, back), int(std::ceil(30.0f * pixelScale())) + 1), 1);
}

TEST_P(UiKitPicture, AButtonsEdgeRunsUnbrokenRoundItsCorners) {
  kit::TableButton& pass = kit::button(*root, "Pass", {500.2f, 100.4f, 150, 60}, kit::palette::pass, "", 24.0f, {});
  kit::TableButton& knock = kit::button(*root, "Knock", {700, 300, 220, 72}, kit::palette::knock, "", 25.0f, {});
  knock.face()->setOutline(3.0f, {1.0f, 0.85f, 0.4f, 0.9f});
  const engine::render::SurfacePtr picture = draw();
  ASSERT_TRUE(picture);
  for (const kit::TableButton* button : {&pass, &knock}) {
    const PixelBox box = boxOf(picture, button->node());
    ASSERT_GT(box.right - box.left, 20);
    EXPECT_EQ(asymmetries(picture, box), 0) << button->node().name();
    EXPECT_EQ(shadesInside(picture, box, int(std::ceil(17.0f * pixelScale())) + 1), 1) << button->node().name();
  }
}

std::string sizeName(const testing::TestParamInfo<PixelSize>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, UiKitPicture,
                         testing::Values(PixelSize{900, 700}, PixelSize{1280, 720}, PixelSize{1366, 768}), sizeName);

}  // namespace
