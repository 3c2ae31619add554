/*
 * Paints small scenes into an off-screen surface and compares single pixels with colours worked
 * out by hand. The fixture holds one renderer, one text renderer and one world for a whole test,
 * so repeated calls to `paint` are successive frames in which earlier pictures may be reused.
 * Tests change nodes between frames and read the result back, either at design positions through
 * the letterbox or directly in pixels. The parameterized fixture repeats the checks for seams and
 * for reused pictures at several output sizes, where edges fall between pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Surface.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Painter.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiNodes.h"

// Pictures and shapes the software renderer keeps between frames (label
// runs, translucent fills) must follow every change of what they show.

namespace engine::render {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `PixelSize`. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const PixelSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }

}  // namespace engine::render

namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::World;
using namespace engine::ui;
namespace render = engine::render;

// The background of each frame, and therefore the colour expected wherever nothing is drawn.
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

Node& place(Node& parent, const char* name, const render::RectF& rect) {
  return uitest::box(parent, name, {rect.x, rect.y}, {rect.width, rect.height});
}

Color over(Color top, Color below) {
  const float a = top.a;
  return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1};
}

// The largest difference in one channel, from 0 to 1. Alpha is left out, so only visible colour is
// compared.
float distance(Color a, Color b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// Angles run clockwise from the top. As y grows downwards the cosine is subtracted: 0 degrees is
// straight above the centre and 90 degrees is to its right.
Vec2 onRing(Vec2 center, float radius, float degreesFromTwelve) {
  const float radians = degreesFromTwelve * 3.14159265f / 180.0f;
  return {center.x + radius * std::sin(radians), center.y - radius * std::cos(radians)};
}

// The box is 100 wide, so the outer radius is 50, and a thickness of 12 puts the inner edge at 38.
// Tests sample at 44, the middle of the band, away from its smoothed edges.
Image& ring(Node& parent, const char* name, Vec2 center, Color color) {
  Image& image = place(parent, name, {center.x - 50, center.y - 50, 100, 100}).addComponent<Image>();
  image.setColor(color);
  image.setFillMethod(FillMethod::Radial);
  image.setRingThickness(12);
  return image;
}

class EnginePainting : public testing::Test {
 protected:
  // `forSurface` may give no renderer, and a constructor cannot stop a test, so each test begins
  // with `ASSERT_TRUE(renderer)` before it calls `paint`.
  explicit EnginePainting(render::PixelSize output = {1280, 720}) : renderer(render::SdlRenderer::forSurface(output)) {
    canvas.addComponent<RectTransform>().stretch();
    world.advanceFrames(1);
  }

  // The `Painter` is temporary, but `renderer` and `text` live on, so a second call shows what
  // they do with things kept from the first.
  render::SurfacePtr paint() {
    Painter(*renderer, text).paintFrame(world, kGrey);
    return renderer->readPixels();
  }

  // Takes a position in design units and cuts the converted one down to a whole pixel. The point
  // must lie on the surface.
  Color at(SDL_Surface& pixels, Vec2 design) const {
    const Vec2 p = renderer->letterbox().toPixels(design);
    return render::pixelAt(pixels, static_cast<int>(p.x), static_cast<int>(p.y));
  }

  // The pixel of a design rectangle nearest to a colour, as far from it as that.
  float nearest(SDL_Surface& pixels, const render::RectF& area, Color wanted) const {
    // Starts at the greatest distance possible between colours in range, which is also the answer
    // for an empty area.
    float best = 1.0f;
    for (float y = area.y; y < area.bottom(); y += 1.0f) {
      for (float x = area.x; x < area.right(); x += 1.0f) best = std::min(best, distance(at(pixels, {x, y}), wanted));
    }
    return best;
  }

  std::unique_ptr<render::SdlRenderer> renderer;
  render::TextRenderer text;
  World world{engine::ClockMode::Manual};
  // Refers to a node inside `world`, so it must be declared after it.
  Node& canvas = world.createNode("Canvas");
};

TEST_F(EnginePainting, CachedLabelsAndTranslucentFillsFollowEveryChange) {
  ASSERT_TRUE(renderer);
  Node& group = place(canvas, "Group", {0, 0, 1280, 720});
  // Panel and label are both children of this group, so one alpha fades the two together.
  CanvasGroup& fade = group.addComponent<CanvasGroup>();
  Node& panelNode = place(group, "Panel", {100, 100, 400, 300});
  Image& panel = panelNode.addComponent<Image>();
  panel.setCornerRadius(12);
  const render::RectF labelArea{600, 100, 300, 60};
  Text& label = place(group, "Label", labelArea).addComponent<Text>();
  label.setText("Gin Gin");
  label.setFontSize(48);
  label.setBold(true);

  // Steps build on each other: each change applies to the scene as the previous step left it, so
  // their order matters.
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::pair<Vec2, Color>> panelPixels;
    Color labelColor;     // some pixel of the label shows it
    Color notLabelColor;  // and none shows this any more
  };
  const Color red{1, 0, 0, 1};
  const Color blue{0, 0, 1, 1};
  const Color black{0, 0, 0, 0.5f};
  const Color white{1, 1, 1, 0.5f};
  // The points sit on both sides of the edges. At first the panel ends at y = 400, so (300, 450)
  // is grey. Resized to 450 by 560 it reaches (550, 660), which takes in (540, 640) but not (560,
  // 250). In the last step white at 0.5 is halved to 0.25 and gives 0.625 over the grey.
  const std::vector<Step> steps{
      {"first look",
       [&] {
         panel.setColor(black);
         label.setColor(red);
       },
       {{{300, 250}, over(black, kGrey)}, {{300, 450}, kGrey}},
       red,
       blue},
      {"another colour, same size",
       [&] {
         panel.setColor(white);
         label.setColor(blue);
       },
       {{{300, 250}, over(white, kGrey)}, {{110, 250}, over(white, kGrey)}},
       blue,
       red},
      {"taller and wider than before, over several strips",
       [&] {
         panelNode.getComponent<RectTransform>()->setSizeDelta({450, 560});
       },
       {{{300, 250}, over(white, kGrey)}, {{540, 640}, over(white, kGrey)}, {{560, 250}, kGrey}},
       blue,
       red},
      {"faded by the group",
       [&] { fade.setAlpha(0.5f); },
       {{{300, 250}, over({1, 1, 1, 0.25f}, kGrey)}},
       over({0, 0, 1, 0.5f}, kGrey),
       blue},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    render::SurfacePtr pixels = paint();
    ASSERT_TRUE(pixels);
    for (const auto& [point, expected] : step.panelPixels) {
      EXPECT_LT(distance(at(*pixels, point), expected), 0.02f) << point.x << ", " << point.y;
    }
    // Letter edges blend with the ground, so the label is searched for one pixel of the full
    // colour instead of being read at a fixed point.
    EXPECT_LT(nearest(*pixels, labelArea, step.labelColor), 0.05f);
    // Catches a label picture left over from an earlier step. In the faded step the blue letters
    // become (0.25, 0.25, 0.75), which is 0.25 away from full blue and just clears the limit.
    EXPECT_GT(nearest(*pixels, labelArea, step.notLabelColor), 0.2f);
  }
}

TEST_F(EnginePainting, MoreTranslucentColoursInAFrameThanAreKept) {
  ASSERT_TRUE(renderer);
  std::vector<Color> colors;
  for (int i = 0; i < 12; ++i) {
    // The integer division is intended: `i % 3` gives three reds and `i / 3` four greens, so all
    // twelve colours differ and none can stand in for another.
    colors.push_back({static_cast<float>(i % 3) / 2.0f, static_cast<float>(i / 3) / 3.0f, 1.0f, 0.6f});
    const std::string name = "Box" + std::to_string(i);
    const render::RectF rect{20.0f + 100.0f * static_cast<float>(i), 100, 90, 300};
    place(canvas, name.c_str(), rect).addComponent<Image>().setColor(colors.back());
  }
  // The second frame repeats the same colours, when fills from the first may already have been
  // kept or dropped.
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    render::SurfacePtr pixels = paint();
    ASSERT_TRUE(pixels);
    for (int i = 0; i < 12; ++i) {
      // The boxes are 90 wide and start at 20, so 65 is the middle of the first and each next one
      // is 100 further on.
      const Vec2 middle{65.0f + 100.0f * static_cast<float>(i), 250};
      EXPECT_LT(distance(at(*pixels, middle), over(colors[static_cast<std::size_t>(i)], kGrey)), 0.02f) << i;
    }
  }
}

TEST_F(EnginePainting, ShapesKeptAsPicturesFollowEveryChange) {
  ASSERT_TRUE(renderer);
  const Vec2 left{300, 300};
  const Vec2 right{700, 300};
  // Two equal rings: one mesh at two places.
  Image& first = ring(canvas, "First", left, {1, 0, 0, 1});
  Image& second = ring(canvas, "Second", right, {1, 0, 0, 1});
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::pair<float, Color>> atDegrees;  // on both rings
  };
  const Color red{1, 0, 0, 1};
  const Color blue{0, 0, 1, 1};
  // Both rings always get the same amount, so they remain equal shapes at different places.
  const auto fill = [&](float amount) {
    first.setFillAmount(amount);
    second.setFillAmount(amount);
  };
  // The fill runs clockwise from the top: a quarter ends at 90 degrees, so 45 is red and 135 grey.
  // Going from three quarters back to a half shows that a larger old picture is not used again.
  const std::vector<Step> steps{
      {"a quarter", [&] { fill(0.25f); }, {{45, red}, {135, kGrey}}},
      {"three quarters", [&] { fill(0.75f); }, {{45, red}, {135, red}, {300, kGrey}}},
      {"back to a half", [&] { fill(0.5f); }, {{135, red}, {225, kGrey}}},
      {"another colour",
       [&] {
         first.setColor(blue);
         second.setColor(blue);
       },
       {{45, blue}, {225, kGrey}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The change is made once and then painted three times, so the frames after the first have
    // nothing new to show.
    step.change();
    // Drawn directly first, from a kept picture after.
    for (int frame = 0; frame < 3; ++frame) {
      SCOPED_TRACE(frame);
      render::SurfacePtr pixels = paint();
      ASSERT_TRUE(pixels);
      for (const Vec2 center : {left, right}) {
        for (const auto& [degrees, expected] : step.atDegrees) {
          EXPECT_LT(distance(at(*pixels, onRing(center, 44, degrees)), expected), 0.05f) << degrees << " degrees";
        }
      }
    }
  }
}

// A rounded panel is drawn in pieces; at a scale that puts their shared
// edges between pixels they must neither overlap nor leave a gap.
class EnginePaintingAtScale : public EnginePainting, public testing::WithParamInterface<render::PixelSize> {
 protected:
  // GoogleTest sets the parameter before it constructs the fixture, so it can already choose the
  // surface size here.
  EnginePaintingAtScale() : EnginePainting(GetParam()) {}
};

// The right colour is 0.25 per channel. A gap would show the grey at 0.5, and a double layer of
// the panel would darken it to 0.125, so both lie far outside the tolerance of 0.02.
TEST_P(EnginePaintingAtScale, ATranslucentRoundedPanelShowsNoSeams) {
  ASSERT_TRUE(renderer);
  const render::RectF rect{101.3f, 80.7f, 400.4f, 300.2f};
  const float radius = 17.3f;
  Image& panel = place(canvas, "Panel", rect).addComponent<Image>();
  panel.setColor({0, 0, 0, 0.5f});
  panel.setCornerRadius(radius);
  render::SurfacePtr pixels = paint();
  ASSERT_TRUE(pixels);
  const Color inside = over({0, 0, 0, 0.5f}, kGrey);
  // From here on the test works in output pixels, so that it can walk pixel by pixel and miss no
  // thin seam.
  const render::RectF shown = renderer->letterbox().rectToPixels(rect);
  const float r = radius * renderer->letterbox().scale;
  // Lines through the body and its sides, and down through the corners into the sides.
  struct Line {
    const char* what;
    Vec2 from;
    Vec2 step;
    int count;
  };
  const Vec2 across{1, 0};
  const Vec2 down{0, 1};
  // The middle lines stay 2 pixels clear of the smoothed edges at both ends. The side lines start
  // at (0.5 r, 0.6 r) from the corner, which is about 0.64 r from the centre of its arc and so
  // well inside the rounding, and they stop equally far from the bottom.
  const std::vector<Line> lines{
      {"across the middle", {shown.x + 2, shown.center().y}, across, static_cast<int>(shown.width) - 4},
      {"down the middle", {shown.center().x, shown.y + 2}, down, static_cast<int>(shown.height) - 4},
      {"down the left side", {shown.x + r * 0.5f, shown.y + r * 0.6f}, down, static_cast<int>(shown.height - r * 1.2f)},
      {"down the right side",
       {shown.right() - r * 0.5f, shown.y + r * 0.6f},
       down,
       static_cast<int>(shown.height - r * 1.2f)},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.what);
    for (int i = 0; i < line.count; ++i) {
      const int x = static_cast<int>(line.from.x + line.step.x * static_cast<float>(i));
      const int y = static_cast<int>(line.from.y + line.step.y * static_cast<float>(i));
      // Stops at the first bad pixel, as a seam would otherwise report hundreds of them.
      ASSERT_LT(distance(render::pixelAt(*pixels, x, y), inside), 0.02f) << x << ", " << y;
    }
  }
}

// Nothing changes between the frames, so the first and the third should look alike. The fractional
// positions and sizes make smoothed edges fall differently on the pixel grid, which is where a
// reused picture would show a shift.
TEST_P(EnginePaintingAtScale, ShapesKeptAsPicturesLookAsDrawnDirectly) {
  ASSERT_TRUE(renderer);
  ring(canvas, "Ring", {640.3f, 300.6f}, {1, 0.6f, 0, 0.9f}).setFillAmount(0.7f);
  Image& box = place(canvas, "Box", {200.4f, 200.2f, 90.5f, 80.3f}).addComponent<Image>();
  box.setColor({1, 0, 0, 0.6f});
  box.setCornerRadius(9.3f);
  box.setOutline(3.2f, {1, 1, 1, 0.7f});
  Image& card = place(canvas, "Card", {900.7f, 150.5f, 120.2f, 160.7f}).addComponent<Image>();
  card.setCornerRadius(12.5f);
  render::SurfacePtr direct = paint();
  // This frame is painted only to give the renderer the chance to keep its pictures; its pixels
  // are not compared.
  paint();
  render::SurfacePtr kept = paint();
  ASSERT_TRUE(direct && kept);
  int differing = 0;
  float largest = 0.0f;
  for (int y = 0; y < direct->h; ++y) {
    for (int x = 0; x < direct->w; ++x) {
      const float difference = distance(render::pixelAt(*direct, x, y), render::pixelAt(*kept, x, y));
      largest = std::max(largest, difference);
      // Differences of up to 2 steps in 255 are taken as rounding. Fewer than 200 pixels may
      // exceed that, and none by more than 6 steps.
      differing += difference > 2.5f / 255.0f ? 1 : 0;
    }
  }
  EXPECT_LT(largest, 6.5f / 255.0f);
  EXPECT_LT(differing, 200);
}

// Two of the sizes are 16:9 like 1280x720 and two are not, so the letterbox is tried with
// different scales and margins.
INSTANTIATE_TEST_SUITE_P(Scales, EnginePaintingAtScale,
                         testing::Values(render::PixelSize{1280, 720}, render::PixelSize{1920, 800},
                                         render::PixelSize{1000, 700}, render::PixelSize{2560, 1440}),
                         [](const testing::TestParamInfo<render::PixelSize>& size) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, so the size is written like 1280x720.
                           return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
                         });

}  // namespace
