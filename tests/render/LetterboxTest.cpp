#include <gtest/gtest.h>

#include "engine/render/Letterbox.h"

namespace {

using engine::Vec2;
using engine::render::fitLetterbox;
using engine::render::PixelSize;

TEST(EngineLetterbox, FitsTheDesignCanvasIntoAnyOutput) {
  struct Case {
    PixelSize output;
    float scale;
    Vec2 offset;
  };
  const Case cases[] = {
      {{1280, 720}, 1.0f, {0, 0}},         // the design size itself
      {{3840, 2160}, 3.0f, {0, 0}},        // 4K
      {{1920, 1200}, 1.5f, {0, 60}},       // taller: bars above and below
      {{2560, 720}, 1.0f, {640, 0}},       // wider: bars left and right
      {{1000, 1000}, 0.78125f, {0, 219}},  // square, offset rounded to a whole pixel
      {{0, 0}, 1.0f, {0, 0}},              // a minimised window divides by nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.output.width << "x" << c.output.height);
    const auto box = fitLetterbox(c.output);
    EXPECT_FLOAT_EQ(box.scale, c.scale);
    EXPECT_FLOAT_EQ(box.offset.x, c.offset.x);
    EXPECT_FLOAT_EQ(box.offset.y, c.offset.y);
    // Design corners land inside the output, and pixels map back to where they came from.
    const Vec2 corner = box.toPixels({1280, 720});
    if (c.output.width > 0) {
      EXPECT_LE(corner.x, static_cast<float>(c.output.width) + 0.5f);
      EXPECT_LE(corner.y, static_cast<float>(c.output.height) + 0.5f);
    }
    const Vec2 back = box.toDesign(box.toPixels({321.5f, 77.25f}));
    EXPECT_NEAR(back.x, 321.5f, 1e-3f);
    EXPECT_NEAR(back.y, 77.25f, 1e-3f);
  }
}

TEST(EngineLetterbox, PointsOnTheBarsFallOutsideTheCanvas) {
  const auto box = fitLetterbox({1920, 1200});
  const Vec2 above = box.toDesign({960, 30});
  EXPECT_LT(above.y, 0.0f);
  const Vec2 centre = box.toDesign({960, 600});
  EXPECT_NEAR(centre.x, 640.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 360.0f, 1e-3f);
}

}  // namespace
