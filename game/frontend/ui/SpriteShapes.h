#pragma once
// The sprites the styles name, drawn as shapes of the engine instead of
// picture files: "rounded" (a rectangle with soft corners), "circle" (round,
// or a pill when wider than tall), "solid" (a plain fill) and "felt" (a card
// table's cloth, drawn once per renderer). Any other name leaves the image
// as the scene made it.
#include <string_view>

#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"

namespace game::frontend {

inline constexpr float kRoundedCornerRadius = 20.0f;

// Returns false for a name that is not one of ours.
bool applySprite(engine::ui::Image& image, std::string_view spriteName);

// The renderer felt is made for; without one, felt shows as its plain colour.
void setSpriteRenderer(engine::render::Renderer* renderer);

}  // namespace game::frontend
