/*
 * Builds a fixed scene that shows many drawing features side by side: cards, styled labels, a
 * ring, a faded group and a clipped box. build makes the root with its canvas first, then the felt
 * and panel, and then the helpers hang their nodes on that root. Nearly all geometry passes
 * through place, and box adds a coloured image on top of it. Contents depend only on the index of
 * each item and on constants, apart from the decks and card textures the caller supplies. The card
 * textures are used later too, so they must outlive the scene.
 */
#include "engine/app/Gallery.h"

#include <array>
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ClipRect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::app::gallery {

namespace {

using render::RectF;

// Anchor and pivot are both zero, so rect.x and rect.y are offsets from the parent's own corner,
// not from the screen's. Nested nodes therefore need local coordinates.
Node& place(Node& parent, std::string name, const RectF& rect) {
  Node& node = parent.createChild(std::move(name));
  ui::RectTransform& transform = node.addComponent<ui::RectTransform>();
  transform.setAnchor({0.0f, 0.0f});
  transform.setPivot({0.0f, 0.0f});
  transform.setSizeDelta({rect.width, rect.height});
  transform.setAnchoredPosition({rect.x, rect.y});
  return node;
}

// Returns the image so that callers can add an outline or a fill to it.
ui::Image& box(Node& parent, std::string name, const RectF& rect, Color color, float radius = 0.0f) {
  ui::Image& image = place(parent, std::move(name), rect).addComponent<ui::Image>();
  image.setColor(color);
  image.setCornerRadius(radius);
  return image;
}

void addCards(Node& root, render::CardTextures& cards, const std::vector<render::DeckInfo>& decks) {
  for (int i = 0; i < kCardCount; ++i) {
    // Decks take turns by index, so the list must not be empty. For the element, card 5 gets suit
    // 1 and rank 1 + 25 % 13 = 13, while card 6 is a back.
    const render::DeckInfo& deck = decks[static_cast<std::size_t>(i) % decks.size()];
    // Every seventh card shows its back; the faces walk through suits and ranks.
    const render::CardElement element =
        i % 7 == 6 ? render::CardElement::backSide()
                   : render::CardElement::face(static_cast<render::Suit>(i % 4), 1 + (i * 5) % 13);
    Node& card = place(root, "Card" + std::to_string(i), cardRect(i));
    ui::Image& image = card.addComponent<ui::Image>();
    // The texture is fetched when a size is asked for, not here. The deck and element are captured
    // as copies, but cards only by reference.
    image.setSpriteSource([&cards, deck, element](render::PixelSize size) {
      return render::Sprite{cards.texture(deck, element, size), {}};
    });
  }
}

void addLabels(Node& root) {
  static constexpr std::array<const char*, 10> kSamples{"Knock with <#FFD54F>7</color> points",
                                                        "<size=20>Big</size> and small",
                                                        "<u>Underlined</u> words",
                                                        "Read the <link=\"rules\"><color=#90CAF9>rules</color></link>",
                                                        "Plain text, wrapped when it is far too long for its box",
                                                        "<b>Bold</b> then regular",
                                                        "Deadwood: <color=#FF8A80>12</color>",
                                                        "Unknown <tag> stays",
                                                        "Symbols \xE2\x99\xA0 \xE2\x99\xA5 \xE2\x99\xA6 \xE2\x99\xA3",
                                                        "Outside the font: \xF0\x9F\x82\xA1 \xE4\xB8\xAD"};
  {
    // The first label has its own rectangle and text, so the grid below starts at 1 and the first
    // sample is not used before label 10.
    ui::Text& first = place(root, "Label0", kFirstLabelRect).addComponent<ui::Text>();
    first.setText("<b>Gin!</b>");
    first.setFontSize(40);
    first.setColor({1.0f, 0.0f, 0.0f, 1.0f});
  }
  for (int i = 1; i < kLabelCount; ++i) {
    // Two columns, filled row by row: label 4 has column 1 and row 1, which puts it at x 1035, y
    // 98.5.
    const int column = (i - 1) % 2;
    const int row = (i - 1) / 2;
    const RectF rect{800.0f + static_cast<float>(column) * 235.0f, 80.0f + static_cast<float>(row) * 18.5f, 230.0f,
                     18.0f};
    ui::Text& label = place(root, "Label" + std::to_string(i), rect).addComponent<ui::Text>();
    label.setText(kSamples[static_cast<std::size_t>(i) % kSamples.size()]);
    // Sizes run from 11 to 14. Text, size and colour repeat with periods of 10, 4, 6 and 3, so a
    // full combination returns only after 60 labels.
    label.setFontSize(11.0f + static_cast<float>(i % 4));
    label.setWrap(false);
    const float shade = 0.75f + 0.05f * static_cast<float>(i % 6);
    label.setColor({shade, shade, 1.0f - 0.1f * static_cast<float>(i % 3), 1.0f});
  }
}

void addRing(Node& root) {
  // The square around the circle: the centre less the radius, with the diameter as its side. Track
  // and ring share it, and the thickness, so that they line up.
  const RectF square{kRingCenter.x - kRingRadius, kRingCenter.y - kRingRadius, kRingRadius * 2, kRingRadius * 2};
  ui::Image& track = box(root, "RingTrack", square, {0.0f, 0.0f, 0.0f, 0.35f});
  track.setFillMethod(ui::FillMethod::Radial);
  track.setRingThickness(kRingThickness);
  ui::Image& ring = box(root, "Ring", square, kRingColor);
  ring.setFillMethod(ui::FillMethod::Radial);
  ring.setRingThickness(kRingThickness);
  // Three quarters filled, which leaves the track visible in the rest.
  ring.setFillAmount(0.75f);
}

void addGroupAndClip(Node& root) {
  box(root, "GroupBase", kGroupRect, {1.0f, 1.0f, 1.0f, 1.0f}, 12.0f);
  Node& group = place(root, "Group", kGroupRect);
  group.addComponent<ui::CanvasGroup>().setAlpha(0.5f);
  // Starts at 0, 0 because it is placed inside the group, and so covers the same area as the
  // group.
  Node& inner = place(group, "Inner", {0.0f, 0.0f, kGroupRect.width, kGroupRect.height});
  inner.addComponent<ui::CanvasGroup>().setAlpha(1.0f);
  box(inner, "Red", {20.0f, 20.0f, 80.0f, 80.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, 8.0f).setOutline(3.0f, {0, 0, 0, 1});

  Node& clip = place(root, "Clip", kClipRect);
  clip.addComponent<ui::ClipRect>();
  // Twice as wide as the clip and starting half a width to its left, so it sticks out by half a
  // width on both sides. Above and below, 10 units stay free.
  box(clip, "Wide", {-kClipRect.width * 0.5f, 10.0f, kClipRect.width * 2.0f, kClipRect.height - 20.0f},
      {0.2f, 0.4f, 1.0f, 1.0f});
}

}  // namespace

RectF cardRect(int index) {
  constexpr float kWidth = 80.0f;
  constexpr float kHeight = 112.0f;
  const int column = index % 12;
  const int row = index / 12;
  // Columns are 62 apart but cards 80 wide, so neighbours overlap by 18; rows leave a gap of 16.
  // Card 13 lies in column 1, row 1, at 82, 148.
  return {20.0f + static_cast<float>(column) * 62.0f, 20.0f + static_cast<float>(row) * 128.0f, kWidth, kHeight};
}

void build(Scene& scene, render::CardTextures& cards, const std::vector<render::DeckInfo>& decks) {
  Node& root = scene.createNode("Gallery");
  root.addComponent<render::Canvas>();
  ui::RectTransform& canvas = root.addComponent<ui::RectTransform>();
  canvas.stretch();
  box(root, "Felt", {0.0f, 0.0f, render::kDesignSize.x, render::kDesignSize.y}, kFelt);
  box(root, "Panel", {780.0f, 10.0f, 490.0f, 530.0f}, {0.0f, 0.0f, 0.0f, 0.3f}, 16.0f)
      .setOutline(2.0f, {1.0f, 1.0f, 1.0f, 0.4f});
  // Without decks the cards are left out, since addCards divides by their number; the rest is
  // still built.
  if (!decks.empty()) addCards(root, cards, decks);
  addLabels(root);
  addRing(root);
  addGroupAndClip(root);
}

}  // namespace engine::app::gallery
