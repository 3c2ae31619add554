#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

// Untextured meshes that come back unchanged, kept as pictures for SDL's
// software renderer. It blends every triangle through a temporary surface of
// its own, so a ring of a few hundred triangles costs far more than copying
// its picture. A mesh is identified by its content relative to its top left
// pixel, so the same shape at another place shares the picture. It is kept
// only once it is seen again in a later frame: a shape that changes every
// frame (a running timer's ring) is drawn from a picture made for the moment
// and costs no memory. Either way a mesh comes out of a picture, so its
// pixels are the same whatever frames came before (the picture's rounding
// differs a little from SDL's triangles drawn straight onto the output).

namespace engine::render {

class MeshPictures {
 public:
  explicit MeshPictures(SDL_Renderer* renderer) : mRenderer(renderer) {}
  ~MeshPictures();
  MeshPictures(const MeshPictures&) = delete;
  MeshPictures& operator=(const MeshPictures&) = delete;

  // Draws the mesh (output pixels, blended) from its picture; false when the
  // caller should draw it itself.
  bool draw(std::span<const SDL_Vertex> vertices, std::span<const int> indices, std::uint64_t frame);

 private:
  struct Entry {
    std::vector<std::int32_t> content;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::uint64_t lastUsed = 0;
  };

  // The mesh as words, placed at the bounds' top left: what tells meshes apart.
  void describe(std::span<const SDL_Vertex> vertices, std::span<const int> indices, const SDL_Rect& bounds);
  // Draws the mesh from a picture made for this draw alone.
  bool drawOnce(std::span<const SDL_Vertex> vertices, std::span<const int> indices, const SDL_Rect& bounds);
  SDL_Texture* makePicture(std::span<const SDL_Vertex> vertices, std::span<const int> indices, const SDL_Rect& bounds);
  void forget(std::unordered_map<std::uint64_t, Entry>::iterator entry);
  // Drops the least recently used until the pixels and entries fit.
  void makeRoom(std::int64_t pixels, std::size_t entries);

  SDL_Renderer* mRenderer;
  std::unordered_map<std::uint64_t, Entry> mEntries;
  std::vector<std::int32_t> mContent;  // reused from call to call
  std::int64_t mPixels = 0;            // of all pictures kept
};

}  // namespace engine::render
