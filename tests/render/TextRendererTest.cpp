/*
 * Checks that the text renderer keeps an entry for text still being drawn and lets go of text that
 * is not. Each loop pass stands for one frame: draw calls first, then endFrame, which closes it.
 * The count of cached runs is the only result looked at.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/NullRenderer.h"
#include "engine/render/TextRenderer.h"

namespace {

using namespace engine::render;

TextLayout layout(const std::string& text) {
  return layoutText(parseRichText(text, TextStyle{20.0f, {1, 1, 1, 1}, false, false}), {400, 40}, 1.0f,
                    FontLibrary::shared());
}

TEST(EngineTextRenderer, KeepsWhatIsDrawnAndDropsWhatNoLongerIs) {
  NullRenderer renderer;
  TextRenderer text;
  const TextLayout title = layout("Gin Rummy");
  const TextLayout menu = layout("Play with the computer");
  for (int frame = 0; frame < 30; ++frame) {
    text.draw(renderer, title, {}, 1.0f);
    text.draw(renderer, menu, {}, 1.0f);
    text.endFrame();
  }
  EXPECT_EQ(text.cachedRuns(), 2u);
  // The menu is gone (a table came); the title is still drawn every frame.
  for (int frame = 0; frame < 1000; ++frame) {
    // The count must fall from two to one within these 1000 frames; the test does not fix the
    // exact frame.
    text.draw(renderer, title, {}, 1.0f);
    text.endFrame();
  }
  EXPECT_EQ(text.cachedRuns(), 1u);
}

TEST(EngineTextRenderer, AScoreCountingUpLeavesNoTrail) {
  NullRenderer renderer;
  TextRenderer text;
  for (int frame = 0; frame < 3000; ++frame) {
    // Each frame draws a new string, so a cache that dropped nothing would end with 3000 entries.
    text.draw(renderer, layout(std::to_string(frame)), {}, 1.0f);
    text.endFrame();
  }
  EXPECT_LT(text.cachedRuns(), 1000u) << "a picture for each of the 3000 numbers shown";
}

}  // namespace
