/*
 * Draws the dialog over a felt table off screen, saves each frame as a picture and checks it by
 * sampling single pixels. The fixture starts a whole application, lays out the table and creates
 * the dialog box. The test takes a picture of the bare table as its reference, then opens a dialog
 * and a toast and takes a second one. Dimming is judged by comparing both pictures at the same
 * point, button colours by the style data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "engine/app/Application.h"
#include "engine/render/Surface.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frontend/config/GameSkins.h"
#include "frontend/ui/DialogBox.h"
#include "frontend/ui/SpriteShapes.h"
#include "frontend/ui/StyleColor.h"
#include "frontend/ui/UIImage.h"
#include "services/Game.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace engine;
using namespace game::frontend;

// The weights add up to 1, so white gives 1.0 and black 0.0, and limits such as 0.2 read as shares
// of full brightness.
float luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// The tolerance holds for each channel by itself, not for their sum, and alpha is left out.
bool near(Color a, Color b, float tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The felt table under the standard dialog, drawn by the software renderer
// into SDL's offscreen driver; the design canvas is the window here.
class DialogPicture : public testing::Test {
 protected:
  DialogPicture() {
    game::Game::reset();
    game::config::GameSkinData::setConfigFolder(std::filesystem::path(GINRUMMY_SOURCE_ASSET_DIR) / "config");
    app::AppOptions options;
    options.display = app::DisplayMode::Offscreen;
    options.cacheFolder = mFolder / "cache";
    application = std::make_unique<app::Application>(options);
    // A constructor cannot use ASSERT_TRUE, so a failed start just leaves the scene unbuilt and
    // the test stops on ok() with the error text.
    if (!application->ok()) return;
    setSpriteRenderer(&application->renderer());
    Scene& scene = application->world().scenes().activeScene();
    Node& table = scene.createNode("Table");
    ui::rectOf(table).stretch();
    table.addComponent<ui::Image>();
    table.addComponent<UIImage>(game::config::GameSkinData::styles().image("Felt"));
    DialogBox::create(scene);
    application->advance(0.1);
  }

  // The renderer belongs to the application, so the pointer given to setSpriteRenderer is cleared
  // as soon as the application is gone.
  ~DialogPicture() override {
    application.reset();
    setSpriteRenderer(nullptr);
    game::config::GameSkinData::reset();
  }

  render::SurfacePtr shot(const char* name) {
    const auto file = mFolder / name;
    EXPECT_TRUE(application->saveScreenshot(file));
    return render::loadPicture(file);
  }

  static Color at(const render::SurfacePtr& pixels, int x, int y) { return render::pixelAt(*pixels, x, y); }

  // Has to stay above mFolder, which is initialised from it; being declared first, it is also
  // destroyed last.
  testsupport::TempFolder mTemp{"ginrummy-dialog"};
  const std::filesystem::path mFolder = mTemp.path();
  std::unique_ptr<app::Application> application;
};

TEST_F(DialogPicture, DimsTheTableUnderARoundedPanelWithStyledButtonsAndAToast) {
  ASSERT_TRUE(application->ok()) << application->error();
  const render::SurfacePtr table = shot("table.png");
  ASSERT_TRUE(table);
  std::set<std::uint32_t> shades;
  // Forty neighbouring pixels of one row are packed into integers, so the set counts distinct
  // colours: pure green, for example, becomes 255 << 8 = 65280.
  for (int x = 100; x < 140; ++x) {
    const Color c = at(table, x, 100);
    shades.insert(std::uint32_t(c.r * 255) << 16 | std::uint32_t(c.g * 255) << 8 | std::uint32_t(c.b * 255));
    EXPECT_GT(c.g, c.r) << "green felt";
  }
  EXPECT_GT(shades.size(), 3u) << "felt has a grain, not one flat colour";

  DialogBox::Show("Leave the table?", "Your stake stays on the table.", "Yes", "No", nullptr, false, false, false);
  DialogBox::ShowToastMessage("Coins added", 3.0f);
  // The toast was asked to stay for 3 s, so it is still up after this second and both appear in
  // one picture.
  application->advance(1.0);
  const render::SurfacePtr dialog = shot("dialog.png");
  ASSERT_TRUE(dialog);

  // The limit is relative to the bare table: a felt pixel of luminance 0.5 has to drop below 0.3.
  EXPECT_LT(luminance(at(dialog, 100, 100)), 0.6f * luminance(at(table, 100, 100))) << "the backdrop dims the table";
  const Color panel = at(dialog, 300, 300);
  EXPECT_LT(luminance(panel), 0.2f);
  EXPECT_GT(panel.g, panel.r) << "the classic skin's dark green panel";
  EXPECT_FALSE(near(at(dialog, 282, 162), panel, 0.02f)) << "the corner is rounded away";

  const auto& styles = game::config::GameSkinData::styles();
  // Expected colours come from the current style, so a new palette needs no change here; 0.06
  // allows about 15 steps out of 255.
  const Color primary = toEngineColor(styles.button("Primary")->currentStyle()->normalColor);
  const Color secondary = toEngineColor(styles.button("Secondary")->currentStyle()->normalColor);
  EXPECT_TRUE(near(at(dialog, 680, 484), primary, 0.06f)) << "Yes, on the right";
  EXPECT_TRUE(near(at(dialog, 380, 484), secondary, 0.06f)) << "No, on the left";

  EXPECT_LT(luminance(at(dialog, 320, 628)), 0.08f) << "the toast's pill near the bottom";
  EXPECT_FALSE(near(at(dialog, 250, 628), at(dialog, 320, 628), 0.02f)) << "the pill ends";
}

}  // namespace
