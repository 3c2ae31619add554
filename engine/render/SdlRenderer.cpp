/*
 * Draws textures, fills and triangle meshes through an SDL_Renderer, mapping design units to
 * output pixels with the letterbox scale and offset. A frame runs from beginFrame or
 * beginRegionFrame, through clips and draws, to endFrame, which shows the whole picture or only
 * the region. Both starts refresh the letterbox first, since the clip and the draws' matrices come
 * from it. The pixel clip is shared state that draws test their bounds against to skip work. In a
 * region frame, a draw may also mark the result as possibly different from a whole frame's.
 */
#include "engine/render/SdlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/render/MeshPictures.h"
#include "engine/render/TranslucentFills.h"

namespace engine::render {

namespace {

// The weak reference lets a handle outlive its renderer without keeping it alive; after that the
// pointer dangles and is neither used nor freed.
class SdlTexture final : public Texture {
 public:
  SdlTexture(SDL_Texture* texture, PixelSize size, std::weak_ptr<const void> rendererLife)
      : Texture(size), mTexture(texture), mRendererLife(std::move(rendererLife)) {}
  ~SdlTexture() override {
    // The renderer frees its textures itself when it goes first.
    if (!mRendererLife.expired()) SDL_DestroyTexture(mTexture);
  }
  SDL_Texture* sdl() const { return mRendererLife.expired() ? nullptr : mTexture; }

 private:
  SDL_Texture* mTexture;
  std::weak_ptr<const void> mRendererLife;
};

// Null covers a null pointer, a texture of another kind and a dead renderer, so callers need one
// test.
SDL_Texture* sdlTextureOf(const Texture* texture) {
  const auto* own = dynamic_cast<const SdlTexture*>(texture);
  return own != nullptr ? own->sdl() : nullptr;
}

bool near(float a, float b, float tolerance) { return std::abs(a - b) <= tolerance; }

// The pixel an edge falls in, where the software renderer puts a triangle's
// vertex too, so fills and antialiased corners meet without a seam.
int pixelEdge(float edge) { return static_cast<int>(std::floor(edge)); }

// The span must not be empty: the first vertex seeds all four sides.
SDL_FRect boundsOf(std::span<const SDL_Vertex> vertices) {
  float left = vertices.front().position.x;
  float top = vertices.front().position.y;
  float right = left;
  float bottom = top;
  for (const SDL_Vertex& vertex : vertices) {
    left = std::min(left, vertex.position.x);
    top = std::min(top, vertex.position.y);
    right = std::max(right, vertex.position.x);
    bottom = std::max(bottom, vertex.position.y);
  }
  return {left, top, right - left, bottom - top};
}

}  // namespace

// The filesystem queries take an error code instead of throwing, so a missing or unreadable
// /dev/dri skips the loop and gives false.
bool hasGraphicsDevice() {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::exists("/dev/nvidiactl", error)) return true;
  for (fs::directory_iterator it{"/dev/dri", error}, end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("card") || name.starts_with("renderD")) return true;
  }
  return false;
}

std::unique_ptr<SdlRenderer> SdlRenderer::forWindow(SDL_Window& window, WindowOptions options) {
  Uint32 flags = options.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (options.vsync && !options.software) flags |= SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* renderer = SDL_CreateRenderer(&window, -1, flags);
  if (renderer == nullptr && !options.software) {
    // No GPU (a remote desktop, a bare VM): the software renderer still works.
    renderer = SDL_CreateRenderer(&window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer == nullptr) {
    log::warning(std::string("cannot create a renderer: ") + SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, nullptr));
}

// The surface must outlive the renderer that draws into it, so the new object takes it over and
// keeps it in mTarget.
std::unique_ptr<SdlRenderer> SdlRenderer::forSurface(PixelSize size) {
  SurfacePtr target = makeSurface(size);
  if (!target) return nullptr;
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target.get());
  if (renderer == nullptr) {
    log::warning(std::string("cannot create a software renderer: ") + SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, std::move(target)));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SurfacePtr target) : mRenderer(renderer), mTarget(std::move(target)) {
  SDL_RendererInfo info{};
  // Asks SDL what it really made, not what was requested, so a window that fell back to software
  // also gets the helpers and region frames.
  if (SDL_GetRendererInfo(mRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
    mFills = std::make_unique<TranslucentFills>(mRenderer);
    mMeshes = std::make_unique<MeshPictures>(mRenderer);
    mKeepsPicture = true;
  }
  SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
  refreshLetterbox();
  setClip(std::nullopt);
}

// The helpers were built on mRenderer, so they go before it. mTarget is a member and is released
// only after this body, when nothing draws into it any more.
SdlRenderer::~SdlRenderer() {
  mLife.reset();  // textures still held elsewhere stop touching SDL
  mFills.reset();
  mMeshes.reset();
  SDL_DestroyRenderer(mRenderer);
}

PixelSize SdlRenderer::outputSize() const {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(mRenderer, &width, &height) != 0) return {};
  return {width, height};
}

// SDL copies the pixels, so the surface stays the caller's to free. The texture holds mLife weakly
// and does not prolong it.
TexturePtr SdlRenderer::createTexture(SDL_Surface* pixels) {
  if (pixels == nullptr) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(mRenderer, pixels);
  if (texture == nullptr) {
    log::warning(std::string("cannot create a texture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return std::make_shared<SdlTexture>(texture, PixelSize{pixels->w, pixels->h}, mLife);
}

// With scale 2 and offset (0, 40), design point (10, 10) lands on pixel (20, 60).
Affine SdlRenderer::designToPixels() const {
  const Letterbox& box = letterbox();
  return {box.scale, 0.0f, 0.0f, box.scale, box.offset.x, box.offset.y};
}

// With clearBars false, mRegion must already be set, as it is dereferenced. The callers set the
// clip first, so a region frame's background stays inside the region although the rectangle filled
// is the whole viewport.
void SdlRenderer::fillBackground(Color background, bool clearBars) {
  const RectF view = letterbox().viewport();
  const PixelSize output = letterbox().output;
  // The bars need clearing only when there are bars.
  if (view.x > 0.5f || view.y > 0.5f || view.width + 0.5f < static_cast<float>(output.width) ||
      view.height + 0.5f < static_cast<float>(output.height)) {
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    if (clearBars) {
      // SDL_RenderClear ignores the clip rectangle, so in a region frame it would wipe the picture
      // being kept.
      SDL_RenderClear(mRenderer);
    } else {
      // A region frame clears its own pixels alone, as the whole frame's clear does.
      SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(mRenderer, &*mRegion);
    }
  }
  const SDL_Color fill = toSdlColor(background);
  // Alpha is fixed at 255 and blending is off below, so even a translucent background colour fully
  // replaces the old pixels.
  SDL_SetRenderDrawColor(mRenderer, fill.r, fill.g, fill.b, 255);
  const SDL_FRect area{view.x, view.y, view.width, view.height};
  SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
  SDL_RenderFillRectF(mRenderer, &area);
  SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::beginFrame(Color background) {
  refreshLetterbox();
  // Cleared before setClip, which would otherwise cut the new clip to an old region.
  mRegion.reset();
  mRegionExact = true;
  SDL_RenderSetClipRect(mRenderer, nullptr);
  setClip(std::nullopt);
  fillBackground(background, true);
}

// False means no frame was begun: either this renderer does not keep its picture, or the region
// misses the canvas.
bool SdlRenderer::beginRegionFrame(Color background, const RectF& designRegion) {
  if (!mKeepsPicture) return false;
  refreshLetterbox();
  // Whole pixels, outwards: every pixel the region touches is drawn afresh.
  const RectF pixels = intersect(letterbox().viewport(), letterbox().rectToPixels(designRegion));
  if (pixels.isEmpty()) return false;
  const int left = static_cast<int>(std::floor(pixels.x));
  const int top = static_cast<int>(std::floor(pixels.y));
  // Pixels 10.4 to 20.1 become left 10 and width 21 - 10 = 11; rounding up the width of 9.7 alone
  // would lose pixel 20. This must be set before setClip, which cuts to it.
  mRegion = SDL_Rect{left, top, static_cast<int>(std::ceil(pixels.right())) - left,
                     static_cast<int>(std::ceil(pixels.bottom())) - top};
  mRegionExact = true;
  setClip(std::nullopt);
  fillBackground(background, false);
  return true;
}

// Keeps two rectangles: the clip a whole frame would use, and that clip cut to the region, which
// SDL gets. Each call replaces the last clip; no value means the whole canvas.
void SdlRenderer::setClip(std::optional<RectF> designClip) {
  // The bars stay clean: nothing is ever drawn outside the design canvas.
  RectF pixels = letterbox().viewport();
  if (designClip) pixels = intersect(pixels, letterbox().rectToPixels(*designClip));
  const int left = static_cast<int>(std::floor(pixels.x));
  const int top = static_cast<int>(std::floor(pixels.y));
  mAskedClipPixels = {left, top, std::max(0, static_cast<int>(std::ceil(pixels.right())) - left),
                      std::max(0, static_cast<int>(std::ceil(pixels.bottom())) - top)};
  mClipPixels = mAskedClipPixels;
  // When nothing is left, an empty rectangle is passed on rather than null, which would turn
  // clipping off. outsideClip reads the zero size as nothing visible.
  if (mRegion && !SDL_IntersectRect(&mAskedClipPixels, &*mRegion, &mClipPixels)) mClipPixels = {left, top, 0, 0};
  SDL_RenderSetClipRect(mRenderer, &mClipPixels);
}

// With the clip starting at x 100, a shape ending at 98 is out (98 + 1 < 100), but one ending at
// 99.5 is kept.
bool SdlRenderer::outsideClip(const SDL_FRect& bounds) const {
  // A pixel of slack: SDL rounds the edges its own way.
  return bounds.x + bounds.w + 1.0f < static_cast<float>(mClipPixels.x) ||
         bounds.y + bounds.h + 1.0f < static_cast<float>(mClipPixels.y) ||
         bounds.x - 1.0f > static_cast<float>(mClipPixels.x + mClipPixels.w) ||
         bounds.y - 1.0f > static_cast<float>(mClipPixels.y + mClipPixels.h) || mClipPixels.w <= 0 ||
         mClipPixels.h <= 0;
}

// If cutting to the region takes away part of what a whole frame shows, the region's edge runs
// through the draw. A target 100 wide with 50 inside the region compares 50 with 100 and clears
// mRegionExact, which then stays false until another frame begins.
void SdlRenderer::checkCutByRegion(const SDL_FRect& target) {
  if (!mRegion || !mRegionExact) return;
  // What a whole frame would show of it: the target inside the clip asked for.
  const int left = static_cast<int>(std::floor(target.x));
  const int top = static_cast<int>(std::floor(target.y));
  const SDL_Rect bounds{left, top, static_cast<int>(std::ceil(target.x + target.w)) - left,
                        static_cast<int>(std::ceil(target.y + target.h)) - top};
  SDL_Rect shown{};
  if (!SDL_IntersectRect(&bounds, &mAskedClipPixels, &shown)) return;
  SDL_Rect inside{};
  if (!SDL_IntersectRect(&shown, &*mRegion, &inside)) return;  // not drawn in this frame at all
  if (inside.w != shown.w || inside.h != shown.h) mRegionExact = false;
}

void SdlRenderer::drawTexture(const Sprite& sprite, const RectF& local, const Affine& toDesign, Color tint) {
  SDL_Texture* texture = sdlTextureOf(sprite.texture.get());
  if (texture == nullptr || local.isEmpty() || tint.a <= 0.0f) return;
  const SDL_Color mod = toSdlColor(tint);
  // The tint stays on the SDL texture between draws, so it is set each time; sprites sharing a
  // texture would otherwise inherit it.
  SDL_SetTextureColorMod(texture, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(texture, mod.a);
  const RectF source = sprite.sourceRect();
  const SDL_Rect sourcePixels{static_cast<int>(source.x), static_cast<int>(source.y), static_cast<int>(source.width),
                              static_cast<int>(source.height)};
  const Affine toPixels = designToPixels().then(toDesign);
  // SDL's turned copy takes a size, an angle and a flip, which cannot express a shear, so that
  // case goes out as triangles.
  if (!toPixels.isRectilinear()) {
    drawQuadAsTriangles(*sprite.texture, source, local, toPixels, tint);
    return;
  }
  const float width = local.width * toPixels.scaleX();
  const float height = local.height * toPixels.scaleY();
  const Vec2 center = toPixels.apply(local.center());
  const bool mirrored = toPixels.a * toPixels.d - toPixels.b * toPixels.c < 0.0f;
  // SDL flips before it turns, and a horizontal flip leaves the y axis alone, so a mirrored
  // picture's angle is read from that axis. With a = 1, d = -1 and no shear it is half a turn,
  // which together with the flip makes a vertical mirror.
  const float angle = mirrored ? std::atan2(-toPixels.c, toPixels.d) * 57.29577951308232f : toPixels.rotationDegrees();
  SDL_FRect target{center.x - width * 0.5f, center.y - height * 0.5f, width, height};
  if (!mirrored && near(angle, 0.0f, 0.01f)) {
    if (outsideClip(target)) return;
    // Drawn at its own size, a texture lands on whole pixels and stays sharp.
    if (near(width, source.width, 0.5f) && near(height, source.height, 0.5f)) {
      // A picture 64.3 pixels wide from a 64-pixel source is drawn at exactly 64. An unscaled copy
      // is cut alike by any clip, so it needs no checkCutByRegion.
      target = {std::round(target.x), std::round(target.y), source.width, source.height};
    } else {
      checkCutByRegion(target);
    }
    SDL_RenderCopyF(mRenderer, texture, &sourcePixels, &target);
    return;
  }
  // Turned about its centre: the corners stay within the circle around it.
  const float reach = std::hypot(width, height) * 0.5f;
  const SDL_FRect turned{center.x - reach, center.y - reach, 2.0f * reach, 2.0f * reach};
  if (outsideClip(turned)) return;
  checkCutByRegion(turned);
  SDL_RenderCopyExF(mRenderer, texture, &sourcePixels, &target, angle, nullptr,
                    mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

// The two triangles share the diagonal from corner 0 to corner 2. drawTexture has already rejected
// an unusable texture, so there is no null test here.
void SdlRenderer::drawQuadAsTriangles(const Texture& texture, const RectF& source, const RectF& local,
                                      const Affine& toPixels, Color tint) {
  const float u0 = source.x / static_cast<float>(texture.width());
  const float v0 = source.y / static_cast<float>(texture.height());
  const float u1 = source.right() / static_cast<float>(texture.width());
  const float v1 = source.bottom() / static_cast<float>(texture.height());
  const SDL_Color color = toSdlColor(tint);
  const std::array<Vec2, 4> corners{Vec2{local.x, local.y}, Vec2{local.right(), local.y},
                                    Vec2{local.right(), local.bottom()}, Vec2{local.x, local.bottom()}};
  const std::array<Vec2, 4> uvs{Vec2{u0, v0}, Vec2{u1, v0}, Vec2{u1, v1}, Vec2{u0, v1}};
  std::array<SDL_Vertex, 4> vertices{};
  for (std::size_t i = 0; i < 4; ++i) {
    const Vec2 p = toPixels.apply(corners[i]);
    vertices[i] = {{p.x, p.y}, color, {uvs[i].x, uvs[i].y}};
  }
  static constexpr std::array<int, 6> kIndices{0, 1, 2, 0, 2, 3};
  // Geometry takes colour from the vertices, not the texture modulation.
  SDL_Texture* sdlTexture = sdlTextureOf(&texture);
  // drawTexture has just put the tint on the texture; resetting it leaves the vertex colours as
  // the one source of tint.
  SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
  SDL_SetTextureAlphaMod(sdlTexture, 255);
  const SDL_FRect bounds = boundsOf(vertices);
  if (outsideClip(bounds)) return;
  checkCutByRegion(bounds);
  SDL_RenderGeometry(mRenderer, sdlTexture, vertices.data(), 4, kIndices.data(), 6);
}

void SdlRenderer::fillRect(const RectF& local, const Affine& toDesign, Color color) {
  if (local.isEmpty() || color.a <= 0.0f) return;
  const Affine toPixels = designToPixels().then(toDesign);
  // A quarter turn fails this test too, since its b and c are not zero, and is drawn as triangles.
  const bool axisAligned = std::abs(toPixels.b) < 1e-5f && std::abs(toPixels.c) < 1e-5f;
  const SDL_Color fill = toSdlColor(color);
  if (!axisAligned) {
    const std::array<Vec2, 4> corners{Vec2{local.x, local.y}, Vec2{local.right(), local.y},
                                      Vec2{local.right(), local.bottom()}, Vec2{local.x, local.bottom()}};
    std::array<SDL_Vertex, 4> vertices{};
    for (std::size_t i = 0; i < 4; ++i) {
      const Vec2 p = toPixels.apply(corners[i]);
      vertices[i] = {{p.x, p.y}, fill, {0, 0}};
    }
    static constexpr std::array<int, 6> kIndices{0, 1, 2, 0, 2, 3};
    if (outsideClip(boundsOf(vertices))) return;
    SDL_RenderGeometry(mRenderer, nullptr, vertices.data(), 4, kIndices.data(), 6);
    return;
  }
  const Vec2 a = toPixels.apply({local.x, local.y});
  const Vec2 b = toPixels.apply({local.right(), local.bottom()});
  // Each edge placed on its own, not origin and size: rectangles that share an
  // edge (a rounded panel's body) neither overlap nor leave a gap at any scale.
  const int left = pixelEdge(std::min(a.x, b.x));
  const int top = pixelEdge(std::min(a.y, b.y));
  // Edges at 10.2 and 10.6 both fall in pixel 10, giving width 0; the minimum of 1 keeps such a
  // thin line visible. Two neighbours meeting at 10.4 split cleanly: one stops before pixel 10,
  // the other starts on it.
  const SDL_Rect area{left, top, std::max(1, pixelEdge(std::max(a.x, b.x)) - left),
                      std::max(1, pixelEdge(std::max(a.y, b.y)) - top)};
  SDL_SetRenderDrawColor(mRenderer, fill.r, fill.g, fill.b, fill.a);
  if (fill.a == 255) {
    // Opaque fills skip blending: in software that is a plain memory fill.
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(mRenderer, &area);
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
    return;
  }
  // What a whole frame shows of it decides how it is filled (the two ways
  // round differently); a region frame's clip then keeps to the region.
  SDL_Rect shown{};
  SDL_Rect drawn{};
  // The fill uses shown; drawn only tells whether any of it survives the region's clip.
  if (!SDL_IntersectRect(&area, &mAskedClipPixels, &shown) || !SDL_IntersectRect(&shown, &mClipPixels, &drawn)) return;
  if (mFills && mFills->fill(shown, fill)) return;
  SDL_RenderFillRect(mRenderer, &shown);
}

// Vertices arrive in design units. A texture that is given but unusable ends the draw instead of
// leaving a plain-coloured shape.
void SdlRenderer::drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                std::span<const int> indices) {
  if (vertices.empty()) return;
  SDL_Texture* sdlTexture = nullptr;
  if (texture != nullptr) {
    sdlTexture = sdlTextureOf(texture);
    if (sdlTexture == nullptr) return;
    SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdlTexture, 255);
  }
  const Affine toPixels = designToPixels();
  // The buffer is kept between calls, so it grows only for a mesh larger than those before.
  mScratch.resize(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vec2 p = toPixels.apply(vertices[i].position);
    mScratch[i] = {{p.x, p.y}, toSdlColor(vertices[i].color), {vertices[i].uv.x, vertices[i].uv.y}};
  }
  const SDL_FRect bounds = boundsOf(mScratch);
  if (outsideClip(bounds)) return;
  if (sdlTexture == nullptr && mMeshes && mMeshes->draw(mScratch, indices, framesDrawn())) return;
  // Textured triangles may reach SDL as a scaled copy.
  if (sdlTexture != nullptr) checkCutByRegion(bounds);
  // Without indices, SDL takes the vertices three at a time in order.
  SDL_RenderGeometry(mRenderer, sdlTexture, mScratch.data(), static_cast<int>(mScratch.size()),
                     indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

// Leaves mRegionExact alone, so the caller can still read it after the frame has ended.
void SdlRenderer::endFrame() {
  if (!mRegion) {
    SDL_RenderPresent(mRenderer);
    countFrame();
    return;
  }
  // Only the region's pixels changed: only they go to the screen.
  SDL_RenderFlush(mRenderer);
  // SDL queues its draw commands, so without the flush the window could receive pixels not yet
  // drawn. A renderer over a surface has no window and skips this step.
  if (SDL_Window* window = SDL_RenderGetWindow(mRenderer)) SDL_UpdateWindowSurfaceRects(window, &*mRegion, 1);
  mRegion.reset();
  countRegionFrame();
}

SurfacePtr SdlRenderer::readPixels() {
  const PixelSize size = outputSize();
  SurfacePtr pixels = makeSurface(size);
  if (!pixels) return nullptr;
  // The clip stays off after this until setClip or a new frame sets it again.
  SDL_RenderSetClipRect(mRenderer, nullptr);
  if (SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch) != 0) {
    log::warning(std::string("cannot read the frame: ") + SDL_GetError());
    return nullptr;
  }
  return pixels;
}

}  // namespace engine::render
