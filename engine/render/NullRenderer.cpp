/*
 * Answers draw calls with sizes and counts alone.
 */
#include "engine/render/NullRenderer.h"

namespace engine::render {

NullRenderer::NullRenderer(PixelSize output) : mOutput(output) { refreshLetterbox(); }

TexturePtr NullRenderer::createTexture(SDL_Surface* pixels) {
  if (pixels == nullptr) return nullptr;
  return std::make_shared<Texture>(PixelSize{pixels->w, pixels->h});
}

void NullRenderer::beginFrame(Color) {
  // A size given to setOutputSize reaches letterbox() here, at the next frame.
  refreshLetterbox();
  mDrawCalls = 0;
}

}  // namespace engine::render
