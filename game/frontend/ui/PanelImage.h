#pragma once
// An image whose rounded rectangle, outline included, is drawn from one
// picture made at the pixel size it is shown at. Drawn as the engine draws
// shapes, a panel's body is a few fills and its corners and outline are
// triangles: the two round a translucent colour differently, and where a
// corner's triangles meet a side's some scales leave a pixel out, so thin
// lines show across glows and along buttons' edges. One picture has no
// joins. The picture lands on whole pixels and is made again only when the
// size, the corners or the outline change. A panel of one colour (a fill, or
// an outline alone) is a white picture tinted by it, so a glow that breathes
// keeps its picture; a fill under an outline is painted in both colours, so
// changing either (a button lighting up) makes a new one.
//
// Sprites, radial fills, square panels and turned ones draw as any Image;
// a sprite source is not for a panel (it would never be asked).
#include "engine/core/Math.h"
#include "engine/render/Surface.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

namespace game::frontend {

class PanelImage : public engine::ui::Image {
 public:
  void draw(engine::ui::DrawContext& context) override;

  // How many pictures this panel has made, for tests.
  int picturesMade() const { return mPicturesMade; }

 protected:
  // A hidden panel lets its picture go (a window's box is megabytes); it is
  // made again when the panel shows.
  void onDisable() override { mPicture.reset(); }

 private:
  struct Shape {
    engine::render::PixelSize size{};
    float radius = 0.0f;   // pixels
    float outline = 0.0f;  // pixels
    engine::Color fill{};
    engine::Color outlineColor{};
    bool operator==(const Shape&) const = default;
  };

  engine::render::TexturePtr mPicture;
  Shape mShape;
  int mPicturesMade = 0;
};

// A rounded rectangle filling `size` pixels, antialiased over one pixel,
// with an outline band of `outline` pixels inside its edge drawn over the
// fill. Colours are straight (not premultiplied) ARGB.
engine::render::SurfacePtr drawRoundedPanel(engine::render::PixelSize size, float radius, float outline,
                                            engine::Color fill, engine::Color outlineColor);

}  // namespace game::frontend
