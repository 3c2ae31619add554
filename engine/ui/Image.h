#pragma once

#include <functional>

#include "engine/render/Shapes.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

// A picture or a shape over the node's rectangle, multiplied by the colour.
// Without a sprite it is a filled rectangle, with rounded corners and an
// outline when asked. A radial fill shows only the part swept clockwise from
// twelve o'clock over fillAmount of a turn: with ringThickness it is a ring
// (the turn timer), without a pie or the sprite cut like one.
//
// A sprite source instead of a sprite is asked for the picture at the pixel
// size the image is shown at, so card faces are rendered sharp at any window
// size: image.setSpriteSource([&](PixelSize size) { return cardSprite(size); }).

namespace engine::ui {

enum class FillMethod { None, Radial };

class Image : public Graphic {
 public:
  using SpriteSource = std::function<render::Sprite(render::PixelSize)>;

  const render::Sprite& sprite() const { return mSprite; }
  void setSprite(render::Sprite sprite);
  void setTexture(render::TexturePtr texture) { setSprite(render::Sprite{std::move(texture), {}}); }
  void setSpriteSource(SpriteSource source);

  bool preserveAspect() const { return mPreserveAspect; }
  void setPreserveAspect(bool preserve);

  float cornerRadius() const { return mCornerRadius; }
  void setCornerRadius(float radius);
  float outlineWidth() const { return mOutlineWidth; }
  Color outlineColor() const { return mOutlineColor; }
  void setOutline(float width, Color color);

  FillMethod fillMethod() const { return mFillMethod; }
  void setFillMethod(FillMethod method);
  float fillAmount() const { return mFillAmount; }
  void setFillAmount(float amount);
  float ringThickness() const { return mRingThickness; }
  void setRingThickness(float thickness);

  void draw(DrawContext& context) override;

 private:
  void drawShape(DrawContext& context, const render::RectF& rect, const render::Affine& toDesign, float feather);
  void drawUprightRoundedRect(DrawContext& context, const render::RectF& rect, const render::Affine& toDesign,
                              Color fill, float feather);
  void drawSprite(DrawContext& context, const render::RectF& rect, const render::Affine& toDesign);
  render::RectF fittedRect(const render::RectF& rect) const;

  render::Sprite mSprite;
  SpriteSource mSpriteSource;
  render::PixelSize mSourcedSize{};
  bool mPreserveAspect = false;
  float mCornerRadius = 0.0f;
  float mOutlineWidth = 0.0f;
  Color mOutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  FillMethod mFillMethod = FillMethod::None;
  float mFillAmount = 1.0f;
  float mRingThickness = 0.0f;
  render::Mesh mMesh;
};

}  // namespace engine::ui
