#pragma once

#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/CardTextures.h"
#include "engine/render/DeckCatalog.h"

// A scene that shows what the engine draws: 60 cards dealt round-robin from
// every deck given (faces and a few backs), 50 labels in sizes, colours and
// rich tags, a turn-timer ring, an opacity group and a clipped panel. Used by
// the rendering tests and the frame benchmark; the places below are where
// the tests look.

namespace engine::app::gallery {

inline constexpr int kCardCount = 60;
inline constexpr int kLabelCount = 50;
inline constexpr Color kFelt{0.11f, 0.42f, 0.23f, 1.0f};

// A card's rectangle in design space, in dealing order (12 a row).
render::RectF cardRect(int index);
// The timer ring: centre, outer radius and band thickness; filled over
// three quarters of a turn from twelve o'clock.
inline constexpr Vec2 kRingCenter{1180.0f, 630.0f};
inline constexpr float kRingRadius = 50.0f;
inline constexpr float kRingThickness = 12.0f;
inline constexpr Color kRingColor{1.0f, 0.6f, 0.0f, 1.0f};
// A white square under a half-transparent group holding a red square.
inline constexpr render::RectF kGroupRect{960.0f, 560.0f, 120.0f, 120.0f};
// A panel that clips a blue child twice its width to its own rectangle.
inline constexpr render::RectF kClipRect{800.0f, 600.0f, 120.0f, 80.0f};
// The first label: pure red text, "<b>Gin!</b>" at 40.
inline constexpr render::RectF kFirstLabelRect{800.0f, 20.0f, 460.0f, 50.0f};

void build(Scene& scene, render::CardTextures& cards, const std::vector<render::DeckInfo>& decks);

}  // namespace engine::app::gallery
