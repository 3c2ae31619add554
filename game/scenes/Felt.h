#pragma once
// The table's cloth, drawn here rather than shipped: rich green, deep teal
// or burgundy, lit in the middle, darkening towards the edges, with a fine
// fibre grain so the cloth does not look like flat paint.
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"

namespace scenes {

inline constexpr int kFeltCount = 3;

// The cloth of `style` (0 to 2) at a pixel size.
engine::render::SurfacePtr makeFeltSurface(int style, engine::render::PixelSize size);
struct SceneServices;
// The cloth as a texture of the services' renderer: one per style while
// shown, made again (some 20 ms) when asked for after nothing showed it.
engine::render::TexturePtr feltTexture(SceneServices& services, int style);

}  // namespace scenes
