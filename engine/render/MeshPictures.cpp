#include "engine/render/MeshPictures.h"

#include <algorithm>
#include <bit>
#include <climits>

namespace engine::render {

namespace {

constexpr std::int64_t kLargestPicture = 1024 * 1024;  // pixels
constexpr std::int64_t kAllPictures = 4 * 1024 * 1024;
constexpr std::size_t kEntries = 128;  // pictures and meshes seen once
// Copying a picture costs by the pixel, SDL's triangles by the triangle: a
// picture pays for meshes with at least one triangle per this many pixels
// (a ring, a rounded corner), not for a thin outline around a large panel.
constexpr std::int64_t kPixelsPerTriangle = 512;

// SDL's software renderer places a vertex on the pixel its position truncates to.
int pixelOf(float position) { return static_cast<int>(position); }

// Moved by whole pixels the positions stay exact, so SDL fills the same pixels.
SDL_FPoint moved(SDL_FPoint position, SDL_Point origin) {
  return {position.x - static_cast<float>(origin.x), position.y - static_cast<float>(origin.y)};
}

// The pixels the mesh can touch; empty when a vertex lies left of or above
// the output, where truncating rounds the other way and moving the mesh
// would change its pixels.
SDL_Rect pixelBounds(std::span<const SDL_Vertex> vertices) {
  SDL_Point first{INT_MAX, INT_MAX};
  SDL_Point last{INT_MIN, INT_MIN};
  for (const SDL_Vertex& vertex : vertices) {
    if (vertex.position.x < 0.0f || vertex.position.y < 0.0f) return {};
    const SDL_Point p{pixelOf(vertex.position.x), pixelOf(vertex.position.y)};
    first = {std::min(first.x, p.x), std::min(first.y, p.y)};
    last = {std::max(last.x, p.x), std::max(last.y, p.y)};
  }
  if (vertices.empty()) return {};
  return {first.x, first.y, last.x - first.x + 1, last.y - first.y + 1};
}

std::int32_t packed(SDL_Color color) {
  return static_cast<std::int32_t>(Uint32{color.r} | (Uint32{color.g} << 8) | (Uint32{color.b} << 16) |
                                   (Uint32{color.a} << 24));
}

std::uint64_t hashOf(const std::vector<std::int32_t>& words) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (std::int32_t word : words) {
    hash = (hash ^ static_cast<std::uint32_t>(word)) * 0x100000001B3ull;
    hash ^= hash >> 29;
  }
  return hash;
}

// Blending onto a clear surface leaves colours multiplied by their alpha;
// the picture is drawn with plain alpha blending, so that is undone.
void divideByAlpha(SDL_Surface& surface) {
  for (int y = 0; y < surface.h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface.pixels) + y * surface.pitch);
    for (int x = 0; x < surface.w; ++x) {
      const Uint32 pixel = row[x];
      const Uint32 alpha = pixel >> 24;
      if (alpha == 0 || alpha == 255) continue;
      const auto channel = [&](int shift) {
        return std::min<Uint32>(255, (((pixel >> shift) & 0xFF) * 255 + alpha / 2) / alpha) << shift;
      };
      row[x] = (alpha << 24) | channel(16) | channel(8) | channel(0);
    }
  }
}

}  // namespace

MeshPictures::~MeshPictures() {
  for (auto& [key, entry] : mEntries) {
    if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
  }
}

bool MeshPictures::draw(std::span<const SDL_Vertex> vertices, std::span<const int> indices, std::uint64_t frame) {
  const SDL_Rect bounds = pixelBounds(vertices);
  const std::int64_t area = static_cast<std::int64_t>(bounds.w) * bounds.h;
  const std::size_t triangles = (indices.empty() ? vertices.size() : indices.size()) / 3;
  if (area == 0 || area > kLargestPicture || area > static_cast<std::int64_t>(triangles) * kPixelsPerTriangle) {
    return false;
  }
  describe(vertices, indices, bounds);
  const std::uint64_t key = hashOf(mContent);
  auto it = mEntries.find(key);
  if (it == mEntries.end() || it->second.content != mContent) {
    // New (or another mesh under the same key): remembered, and drawn from a
    // picture made for now.
    if (it != mEntries.end()) forget(it);
    makeRoom(0, 1);
    mEntries[key] = {mContent, nullptr, 0, 0, frame};
    return drawOnce(vertices, indices, bounds);
  }
  Entry& entry = it->second;
  if (entry.texture == nullptr) {
    // Two equal shapes in one frame say nothing yet about the next frame.
    if (entry.lastUsed == frame) return drawOnce(vertices, indices, bounds);
    entry.lastUsed = frame;
    makeRoom(area, 0);
    entry.texture = makePicture(vertices, indices, bounds);
    if (entry.texture == nullptr) return false;
    entry.width = bounds.w;
    entry.height = bounds.h;
    mPixels += area;
  }
  entry.lastUsed = frame;
  SDL_RenderCopy(mRenderer, entry.texture, nullptr, &bounds);
  return true;
}

bool MeshPictures::drawOnce(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                            const SDL_Rect& bounds) {
  SDL_Texture* picture = makePicture(vertices, indices, bounds);
  if (picture == nullptr) return false;
  SDL_RenderCopy(mRenderer, picture, nullptr, &bounds);
  SDL_DestroyTexture(picture);  // SDL draws what is queued with it first
  return true;
}

void MeshPictures::describe(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                            const SDL_Rect& bounds) {
  mContent.clear();
  mContent.insert(mContent.end(), {bounds.w, bounds.h, static_cast<std::int32_t>(vertices.size())});
  for (const SDL_Vertex& vertex : vertices) {
    const SDL_FPoint local = moved(vertex.position, {bounds.x, bounds.y});
    mContent.insert(mContent.end(),
                    {std::bit_cast<std::int32_t>(local.x), std::bit_cast<std::int32_t>(local.y), packed(vertex.color)});
  }
  mContent.insert(mContent.end(), indices.begin(), indices.end());
}

void MeshPictures::forget(std::unordered_map<std::uint64_t, Entry>::iterator entry) {
  if (entry->second.texture != nullptr) SDL_DestroyTexture(entry->second.texture);
  mPixels -= static_cast<std::int64_t>(entry->second.width) * entry->second.height;
  mEntries.erase(entry);
}

void MeshPictures::makeRoom(std::int64_t pixels, std::size_t entries) {
  // Least recently used first; a mesh seen once holds no picture but a place.
  while (!mEntries.empty() && (mPixels + pixels > kAllPictures || mEntries.size() + entries > kEntries)) {
    forget(std::min_element(mEntries.begin(), mEntries.end(),
                            [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; }));
  }
}

SDL_Texture* MeshPictures::makePicture(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                                       const SDL_Rect& bounds) {
  SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, bounds.w, bounds.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (pixels == nullptr) return nullptr;
  SDL_Texture* texture = nullptr;
  if (SDL_Renderer* painter = SDL_CreateSoftwareRenderer(pixels)) {
    std::vector<SDL_Vertex> local(vertices.begin(), vertices.end());
    for (SDL_Vertex& vertex : local) vertex.position = moved(vertex.position, {bounds.x, bounds.y});
    SDL_SetRenderDrawBlendMode(painter, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(painter, nullptr, local.data(), static_cast<int>(local.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
    SDL_RenderFlush(painter);
    SDL_DestroyRenderer(painter);
    divideByAlpha(*pixels);
    texture = SDL_CreateTextureFromSurface(mRenderer, pixels);
    if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
  SDL_FreeSurface(pixels);
  return texture;
}

}  // namespace engine::render
