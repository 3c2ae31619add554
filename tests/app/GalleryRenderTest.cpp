/*
 * Renders the gallery scene offscreen and checks the colours of single pixels at places taken from
 * the gallery's own layout constants. Constructing a GalleryShot does the whole job: it starts an
 * application, loads the scene, moves the clock, saves a PNG and loads it again. That application
 * is gone before a test looks, so the tests work from the loaded picture and a copy of the
 * letterbox. They name points in design units, which at() maps to pixels, so one point serves both
 * window sizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/app/Application.h"
#include "engine/app/Gallery.h"
#include "engine/render/DeckCatalog.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace engine;
using testsupport::TempFolder;
namespace gallery = engine::app::gallery;

// Compares red, green and blue separately and ignores alpha. The default tolerance of 0.06 is
// about 15 steps out of 255.
bool near(Color a, Color b, float tolerance = 0.06f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Angles run clockwise from twelve because y grows downwards: 90 degrees gives sine 1 and cosine
// 0, a point straight to the right of the centre. Taking off half the thickness puts the point in
// the middle of the band.
Vec2 onRing(float degreesFromTwelve) {
  const float radians = degreesFromTwelve * std::numbers::pi_v<float> / 180.0f;
  const float r = gallery::kRingRadius - gallery::kRingThickness * 0.5f;
  return {gallery::kRingCenter.x + r * std::sin(radians), gallery::kRingCenter.y - r * std::cos(radians)};
}

// Renders the gallery offscreen at a window size, writes the PNG, reads it back.
class GalleryShot {
 public:
  GalleryShot(render::PixelSize window, std::vector<render::DeckInfo> decks) {
    app::AppOptions options;
    options.display = app::DisplayMode::Offscreen;
    options.windowSize = window;
    options.cacheFolder = folder.path() / "cache";
    app::Application application(options);
    EXPECT_TRUE(application.ok()) << application.error();
    // EXPECT_TRUE records the failure but goes on, and ASSERT_TRUE cannot be used in a
    // constructor. Returning leaves pixels null, which each test asserts on before it calls at().
    if (!application.ok()) return;
    application.world().scenes().registerScene(
        "Gallery", [&](Scene& scene) { gallery::build(scene, application.cards(), decks); });
    application.world().scenes().load("Gallery");
    application.advance(0.1);
    const auto file = folder.path() / "gallery.png";
    EXPECT_TRUE(application.saveScreenshot(file));
    pixels = render::loadPicture(file);
    letterbox = application.renderer().letterbox();
  }

  Color at(Vec2 design) const {
    const Vec2 p = letterbox.toPixels(design);
    return render::pixelAt(*pixels, static_cast<int>(p.x), static_cast<int>(p.y));
  }

  TempFolder folder;
  render::SurfacePtr pixels;
  render::Letterbox letterbox;
};

TEST(EngineGallery, DrawsCardsTextRingGroupAndClipAtKnownPlaces) {
  // The plain deck and the installed decks alike: one of each, round-robin.
  const GalleryShot shot({1280, 720}, render::installedDecks());
  ASSERT_TRUE(shot.pixels);
  EXPECT_EQ(shot.pixels->w, 1280);
  EXPECT_EQ(shot.pixels->h, 720);

  EXPECT_TRUE(near(shot.at({700, 700}), gallery::kFelt));  // bare table
  for (int card : {0, 11, 30, 59}) {
    SCOPED_TRACE(card);
    // The visible strip of a fanned card, near its top edge, is card stock, not felt.
    const render::RectF rect = gallery::cardRect(card);
    // The point is 6 units in from the left edge at half height. Under EXPECT_FALSE a wider
    // tolerance is the harder test: some channel must differ from the felt by more than 0.1.
    EXPECT_FALSE(near(shot.at({rect.x + 6, rect.y + rect.height * 0.5f}), gallery::kFelt, 0.1f));
  }

  // No single pixel is sure to hit a letter's stroke, so one row across the label is sampled and
  // its red points counted.
  int red = 0;
  for (float x = gallery::kFirstLabelRect.x; x < gallery::kFirstLabelRect.x + 120; x += 1) {
    red += near(shot.at({x, gallery::kFirstLabelRect.y + 25}), {1, 0, 0, 1}, 0.1f) ? 1 : 0;
  }
  EXPECT_GT(red, 10) << "the red bold label";

  EXPECT_TRUE(near(shot.at(onRing(90)), gallery::kRingColor)) << "three o'clock: filled";
  EXPECT_TRUE(near(shot.at(onRing(260)), gallery::kRingColor)) << "before nine o'clock: filled";
  // With 260 filled and 315 empty, the fill ends between them; a ring filling the other way from
  // twelve would fail here.
  EXPECT_FALSE(near(shot.at(onRing(315)), gallery::kRingColor, 0.3f)) << "half past ten: empty";
  EXPECT_TRUE(near(shot.at(gallery::kRingCenter), gallery::kFelt)) << "the ring's hole";

  // Red at half opacity over white, through two nested groups (0.5 × 1).
  const Vec2 groupCentre = gallery::kGroupRect.center();
  // Half of red over white leaves green and blue at 0 × 0.5 + 1 × 0.5 = 0.5. Applying the opacity
  // twice would give 0.75 and fail.
  EXPECT_TRUE(near(shot.at(groupCentre), {1.0f, 0.5f, 0.5f, 1}, 0.04f));

  const render::RectF clip = gallery::kClipRect;
  EXPECT_TRUE(near(shot.at({clip.x + 5, clip.y + 40}), {0.2f, 0.4f, 1.0f, 1}));
  EXPECT_TRUE(near(shot.at({clip.x - 5, clip.y + 40}), gallery::kFelt)) << "clipped on the left";
  EXPECT_TRUE(near(shot.at({clip.right() + 5, clip.y + 40}), gallery::kFelt)) << "clipped on the right";
}

TEST(EngineGallery, LetterboxesIntoAWideWindowAtItsPixelSize) {
  const GalleryShot shot({1920, 800}, {render::plainDeckInfo()});
  ASSERT_TRUE(shot.pixels);
  EXPECT_EQ(shot.pixels->w, 1920);
  // The height limits the scale: 800 / 720 is about 1.11, while 1920 / 1280 would be 1.5. The
  // table is then about 1422 pixels wide, leaving bars of about 249, so pixel column 10 lies well
  // inside the left one.
  EXPECT_FLOAT_EQ(shot.letterbox.scale, 800.0f / 720.0f);
  // Bars left and right stay black; the table fills the middle.
  const Color bar = render::pixelAt(*shot.pixels, 10, 400);
  EXPECT_TRUE(near(bar, {0, 0, 0, 1}));
  EXPECT_TRUE(near(shot.at({700, 700}), gallery::kFelt));
  EXPECT_TRUE(near(shot.at(onRing(90)), gallery::kRingColor));
}

}  // namespace
