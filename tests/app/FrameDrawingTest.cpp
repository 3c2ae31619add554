// When the application draws, on the manual clock with the software renderer:
// never while the picture stays the same or the window is minimised, ambient
// motion a few times a second and over its region only, with the very pixels
// a whole frame of the same moment gives.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/app/Application.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace engine;
using render::RectF;
using testsupport::TempFolder;

// Breathes its image's alpha every frame, as the table's glows do.
class Breathing final : public Component {
 protected:
  void update() override {
    mPhase += time().deltaTime();
    if (auto* image = getComponent<ui::Image>()) {
      image->setColor({1.0f, 0.86f, 0.45f, 0.35f + 0.3f * std::sin(mPhase * 3.2f)});
    }
  }

 private:
  float mPhase = 0.0f;
};

Node& place(Node& parent, std::string name, const RectF& rect) {
  Node& node = parent.createChild(std::move(name));
  ui::RectTransform& transform = node.addComponent<ui::RectTransform>();
  transform.setAnchor({0.0f, 0.0f});
  transform.setPivot({0.5f, 0.5f});
  transform.setSizeDelta({rect.width, rect.height});
  transform.setAnchoredPosition({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f});
  return node;
}

ui::Image& panel(Node& parent, std::string name, const RectF& rect, Color color, float radius, float outline = 0.0f) {
  ui::Image& image = place(parent, std::move(name), rect).addComponent<ui::Image>();
  image.setColor(color);
  image.setCornerRadius(radius);
  if (outline > 0.0f) image.setOutline(outline, {1.0f, 0.9f, 0.5f, 0.8f});
  return image;
}

// A picture with detail in every pixel, so a pixel sampled from the wrong
// place shows.
render::TexturePtr patterned(render::Renderer& renderer, render::PixelSize size) {
  render::SurfacePtr pixels = render::makeSurface(size);
  auto* row = static_cast<Uint32*>(pixels->pixels);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const Uint32 r = (x * 7 + y * 3) & 0xFF;
      const Uint32 g = (x * y) & 0xFF;
      row[y * (pixels->pitch / 4) + x] = 0xFF000000u | (r << 16) | (g << 8) | ((x ^ y) & 0xFF);
    }
  }
  return renderer.createTexture(pixels.get());
}

SDL_Event windowEvent(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

// The scene every test draws: a felt of pixels at the output's size, a
// steady panel and a label reaching under and across the glow, and the glow:
// an ambient node of three breathing layers.
struct Scene {
  Node* root = nullptr;
  Node* glow = nullptr;
  Node* label = nullptr;
};

Scene buildScene(app::Application& application) {
  Scene scene;
  scene.root = &application.world().createNode("Root");
  scene.root->addComponent<ui::RectTransform>().stretch();
  place(*scene.root, "Felt", {0, 0, 1280, 720})
      .addComponent<ui::Image>()
      .setTexture(patterned(application.renderer(), {1280, 720}));
  panel(*scene.root, "Table", {380, 220, 520, 280}, {0.0f, 0.0f, 0.0f, 0.25f}, 60.0f, 2.0f);
  scene.label = &place(*scene.root, "Label", {520, 250, 300, 40});
  scene.label->addComponent<ui::Text>().setText("Take a card from the pile");
  scene.glow = &place(*scene.root, "Glow", {560, 280, 160, 200});
  scene.glow->setAmbient(true);
  for (float grow : {0.0f, 14.0f, 28.0f}) {
    panel(*scene.glow, "Layer", {grow, grow, 160 - 2 * grow, 200 - 2 * grow}, {1, 1, 1, 0.2f}, 18.0f,
          grow > 0 ? 0 : 3.0f)
        .node()
        .addComponent<Breathing>();
  }
  return scene;
}

class FrameDrawing : public testing::Test {
 protected:
  void SetUp() override {
    application = open(folder);
    ASSERT_TRUE(application->ok()) << application->error();
    scene = buildScene(*application);
  }

  static std::unique_ptr<app::Application> open(const TempFolder& in) {
    app::AppOptions options;
    options.display = app::DisplayMode::Offscreen;
    options.cacheFolder = in.path() / "cache";
    return std::make_unique<app::Application>(options);
  }

  std::uint64_t frames() const { return application->framesDrawn(); }
  std::uint64_t regionFrames() const { return application->renderer().regionFramesDrawn(); }

  TempFolder folder;
  std::unique_ptr<app::Application> application;
  Scene scene;
};

// The same scene in a second application that draws every frame whole, run
// frame by frame beside the first: the renderer's pictures of repeated
// meshes (and so its pixels) depend on the frames drawn before, so the two
// must draw the same frames to show the same pixels.
class RegionFrames : public FrameDrawing {
 protected:
  void SetUp() override {
    FrameDrawing::SetUp();
    whole = open(wholeFolder);
    ASSERT_TRUE(whole->ok()) << whole->error();
    whole->setRegionFrames(false);
    wholeScene = buildScene(*whole);
  }

  template <class Change>
  void both(Change change) {
    change(scene);
    change(wholeScene);
  }

  void advance(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
      application->advance(1.0 / 60.0);
      whole->advance(1.0 / 60.0);
    }
    ASSERT_EQ(application->framesDrawn(), whole->framesDrawn());
  }

  void expectTheSamePixels() {
    render::SurfacePtr shown = application->renderer().readPixels();
    render::SurfacePtr expected = whole->renderer().readPixels();
    ASSERT_TRUE(shown && expected);
    ASSERT_EQ(shown->h, expected->h);
    ASSERT_EQ(shown->pitch, expected->pitch);
    int differing = 0;
    for (int y = 0; y < shown->h; ++y) {
      const auto* a = static_cast<const Uint32*>(shown->pixels) + y * (shown->pitch / 4);
      const auto* b = static_cast<const Uint32*>(expected->pixels) + y * (expected->pitch / 4);
      for (int x = 0; x < shown->w; ++x) differing += a[x] != b[x] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << "pixels that differ from the frames drawn whole";
  }

  TempFolder wholeFolder;
  std::unique_ptr<app::Application> whole;
  Scene wholeScene;
};

TEST_F(FrameDrawing, AmbientMotionAloneIsDrawnAFewTimesASecond) {
  application->advance(0.5);
  const auto before = frames();
  application->advance(2.0);
  const auto drawn = frames() - before;
  EXPECT_GE(drawn, 20u) << "the glow still breathes";
  EXPECT_LE(drawn, 40u) << "but not at 60 frames a second";
}

TEST_F(FrameDrawing, AnythingElseThatChangesIsDrawnAtOnce) {
  application->advance(0.5);
  Node* label = scene.label;
  for (int i = 0; i < 8; ++i) {
    const auto before = frames();
    const Vec3 at = label->localPosition();
    label->setLocalPosition({at.x + 1.0f, at.y, at.z});
    application->advance(1.0 / 60.0);
    EXPECT_EQ(frames(), before + 1) << "frame " << i;
  }
  // Showing and hiding the glow are not ambient motion.
  for (bool shown : {false, true, false}) {
    application->advance(0.5);
    const auto before = frames();
    scene.glow->setActive(shown);
    application->advance(1.0 / 60.0);
    EXPECT_EQ(frames(), before + 1) << (shown ? "shown" : "hidden");
  }
  // With the glow gone nothing moves: nothing is drawn.
  const auto still = frames();
  application->advance(2.0);
  EXPECT_EQ(frames(), still);
}

TEST_F(FrameDrawing, AMinimisedWindowDrawsNothingWhileTheWorldGoesOn) {
  Node* label = scene.label;
  float scale = 1.0f;
  application->world().tweens().value(label, 1.0f, 2.0f, 3.0f, [&](float v) {
    scale = v;
    label->setLocalScale({v, v, 1.0f});
  });
  application->advance(0.5);
  application->handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
  const auto before = frames();
  const float scaleBefore = scale;
  application->advance(2.0);
  EXPECT_EQ(frames(), before) << "a minimised window shows nothing";
  EXPECT_GT(scale, scaleBefore + 0.5f) << "the animation went on";
  application->handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
  application->advance(1.0 / 60.0);
  EXPECT_EQ(frames(), before + 1) << "shown again, it is drawn at once";

  application->handleEvent(windowEvent(SDL_WINDOWEVENT_HIDDEN));
  application->advance(1.0);
  EXPECT_EQ(frames(), before + 1) << "nor does a hidden one";
}

TEST_F(RegionFrames, ShowThePixelsOfWholeFrames) {
  advance(0.5);
  const auto regionsBefore = regionFrames();
  advance(1.0);
  EXPECT_GE(regionFrames(), regionsBefore + 10) << "the glow is drawn over its region only";
  EXPECT_EQ(whole->renderer().regionFramesDrawn(), 0u);
  expectTheSamePixels();
}

TEST_F(RegionFrames, FollowAnAmbientNodeThatMoves) {
  // Moving inside the ambient node is ambient too: the region covers where
  // the layer was and where it is.
  advance(0.5);
  const auto regionsBefore = regionFrames();
  for (int step = 0; step < 6; ++step) {
    both([](Scene& s) {
      Node* layer = s.glow->child(2);
      const Vec3 at = layer->localPosition();
      layer->setLocalPosition({at.x + 9.0f, at.y - 7.0f, at.z});
    });
    advance(0.1);
  }
  EXPECT_GT(regionFrames(), regionsBefore);
  expectTheSamePixels();
}

TEST_F(RegionFrames, GiveWayToWholeFramesForAPictureScaledAcrossTheEdge) {
  // SDL samples a scaled picture from other places once the region cuts it:
  // such a scene draws its glow in whole frames.
  both([this](Scene& s) {
    app::Application& owner = &s == &scene ? *application : *whole;
    place(*s.root, "Badge", {640, 430, 170, 90})
        .addComponent<ui::Image>()
        .setTexture(patterned(owner.renderer(), {50, 50}));
  });
  advance(0.5);
  const auto before = frames();
  const auto regionsBefore = regionFrames();
  advance(1.0);
  EXPECT_GE(frames(), before + 10);
  EXPECT_EQ(regionFrames(), regionsBefore);
  expectTheSamePixels();
}

}  // namespace
