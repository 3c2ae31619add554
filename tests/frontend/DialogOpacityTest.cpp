// A message dialog over the menu, drawn through SDL's offscreen driver:
// whatever lies under its panel (the menu's big gold title) does not show
// through it, and the backdrop dims the rest.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/Application.h"
#include "engine/core/Scene.h"
#include "engine/render/Surface.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/config/GameSkins.h"
#include "frontend/ui/Dialog.h"
#include "frontend/ui/DialogBox.h"
#include "frontend/ui/SpriteShapes.h"
#include "frontend/ui/UIImage.h"
#include "services/Game.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace engine;
using namespace game::frontend;

class DialogOverTheMenu : public testing::Test {
 protected:
  DialogOverTheMenu() {
    game::Game::reset();
    game::config::GameSkinData::setConfigFolder(std::filesystem::path(GINRUMMY_SOURCE_ASSET_DIR) / "config");
    app::AppOptions options;
    options.display = app::DisplayMode::Offscreen;
    options.windowSize = {900, 700};
    options.cacheFolder = mTemp.path() / "cache";
    application = std::make_unique<app::Application>(options);
    if (!application->ok()) return;
    setSpriteRenderer(&application->renderer());
    Scene& scene = application->world().scenes().activeScene();
    Node& menu = scene.createNode("Menu");
    ui::rectOf(menu).stretch();
    menu.addComponent<ui::Image>();
    menu.addComponent<UIImage>(game::config::GameSkinData::styles().image("Felt"));
    // The menu's title, large and bright, right where the dialog's panel opens.
    title = &ui::createUiNode(menu, "Title", {900, 300});
    auto& text = title->addComponent<ui::Text>();
    text.setText("Gin Rummy Gin Rummy\nGin Rummy Gin Rummy");
    text.setFontSize(110.0f);
    text.setBold(true);
    text.setColor({1.0f, 0.82f, 0.36f, 1.0f});
    DialogBox::create(scene);
    application->advance(0.1);
  }

  ~DialogOverTheMenu() override {
    application.reset();
    setSpriteRenderer(nullptr);
    game::config::GameSkinData::reset();
  }

  render::SurfacePtr shot(const char* name) {
    const auto file = mTemp.path() / name;
    EXPECT_TRUE(application->saveScreenshot(file));
    return render::loadPicture(file);
  }

  testsupport::TempFolder mTemp{"ginrummy-dialog-over"};
  std::unique_ptr<app::Application> application;
  Node* title = nullptr;
};

TEST_F(DialogOverTheMenu, TheMenuTitleDoesNotShowThroughTheAlert) {
  ASSERT_TRUE(application->ok()) << application->error();
  DialogBox::Show("Alert", "Please check your internet connection and try again.", "OK", nullptr);
  application->advance(1.0);  // faded in, the panel at rest
  const render::SurfacePtr over = shot("over-title.png");
  ASSERT_TRUE(over);
  title->setActive(false);
  const render::SurfacePtr bare = shot("over-felt.png");
  ASSERT_TRUE(bare);

  Dialog* dialog = DialogBox::messageBox();
  ASSERT_NE(dialog, nullptr);
  const render::RectF panel = ui::rectOf(*dialog->dialogPanel).designBounds();
  // Inside the panel, less its rounded corners: the same pixels either way.
  const render::RectF inner = application->renderer().letterbox().rectToPixels(panel.expanded(-30.0f));
  int differing = 0;
  for (int y = int(inner.y); y < int(inner.bottom()); ++y)
    for (int x = int(inner.x); x < int(inner.right()); ++x) {
      const Color a = render::pixelAt(*over, x, y);
      const Color b = render::pixelAt(*bare, x, y);
      if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
    }
  EXPECT_EQ(differing, 0) << "pixels of the panel that show the title behind it";

  // Beside the panel the title is dimmed, not hidden: it is still there.
  const render::RectF left = application->renderer().letterbox().rectToPixels({192, 230, 84, 260});
  int dimmedTitle = 0;
  for (int y = int(left.y); y < int(left.bottom()); ++y)
    for (int x = int(left.x); x < int(left.right()); ++x) {
      const Color a = render::pixelAt(*over, x, y);
      const Color b = render::pixelAt(*bare, x, y);
      if (a.r > b.r + 0.05f) ++dimmedTitle;
    }
  EXPECT_GT(dimmedTitle, 0) << "the backdrop dims what is beside the panel";
}

}  // namespace
