/*
 * Builds a table card as a tree of nodes and keeps its picture in step with the card's look. The
 * factory makes the shadow, face, tint and badge, adds a CardPicture and registers it as the
 * card's view with the table. Look changes then arrive through onCardLookChanged, while taps go to
 * the table and drags to the node's Draggable.
 */
#include "scenes/CardPicture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "match/Draggable.h"
#include "scenes/UiKit.h"

namespace scenes {

using engine::Node;

namespace {

constexpr float kCardHeight = 156.0f;

// Clubs and any unlisted symbol share the default.
engine::render::Suit suitOf(rules::CardSymbols symbol) {
  switch (symbol) {
    case rules::CardSymbols::Diamond: return engine::render::Suit::Diamond;
    case rules::CardSymbols::Heart: return engine::render::Suit::Heart;
    case rules::CardSymbols::Spade: return engine::render::Suit::Spade;
    default: return engine::render::Suit::Club;
  }
}

engine::Color toEngine(rules::Color c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

Node& layer(Node& parent, const char* name, engine::Vec2 size, engine::Vec2 offset = {}) {
  Node& node = parent.createChild(name);
  auto& rect = node.addComponent<engine::ui::RectTransform>();
  rect.setSizeDelta(size);
  node.setLocalPosition({offset.x, offset.y, 0});
  return node;
}

}  // namespace

// The height is fixed and the width follows the deck. The default 0.7 gives round(109.2) = 109 by
// 156; a square deck is held to 0.85, giving 133 by 156.
engine::Vec2 cardSize() {
  float aspect = 0.7f;
  if (SceneServices* s = services(); s && s->cards) aspect = std::clamp(s->cards->aspectRatio(s->deck()), 0.55f, 0.85f);
  return {std::round(kCardHeight * aspect), kCardHeight};
}

engine::ui::Image::SpriteSource cardSpriteSource(rules::CardSymbols suit, int rank, bool back) {
  const engine::render::CardElement element =
      back ? engine::render::CardElement::backSide() : engine::render::CardElement::face(suitOf(suit), rank);
  // Services and deck are looked up on each call rather than captured, so a later call uses the
  // deck chosen by then. Without services the sprite is empty.
  return [element](engine::render::PixelSize size) {
    SceneServices* s = services();
    if (!s || !s->cards) return engine::render::Sprite{};
    return engine::render::Sprite{s->cards->texture(s->deck(), element, size), {}};
  };
}

// Children are found by name, so these names must match those in createCardNode, which builds them
// before it adds this component.
void CardPicture::awake() {
  mFaceNode = node().findChild("Face");
  if (mFaceNode) mFace = mFaceNode->getComponent<engine::ui::Image>();
  if (Node* tint = mFaceNode ? mFaceNode->findChild("Tint") : nullptr) mTint = tint->getComponent<engine::ui::Image>();
  mBadge = mFaceNode ? mFaceNode->findChild("Badge") : nullptr;
  if (mBadge) {
    if (Node* text = mBadge->findChild("Value")) mBadgeText = text->getComponent<engine::ui::Text>();
    mBadge->setActive(false);
  }
  // Applies the look the card already has, without waiting for its next change.
  if (match::GameScene* table = mTable.get()) onCardLookChanged(*mCard, table->looks().of(mCard));
}

// Compares pointers only and does not read the card here.
bool CardPicture::cardAlive() const {
  const match::GameScene* table = mTable.get();
  return table && table->nodeOf(mCard) == &node();
}

void CardPicture::onDestroy() {
  // Clears the view only if it is still this picture, so one registered later for the same card
  // stays.
  if (cardAlive() && mTable->looks().view(mCard) == this) mTable->looks().setView(mCard, nullptr);
}

CardPicture::~CardPicture() = default;

void CardPicture::showSide(bool face) {
  // mFaceShown starts out true before any sprite is set; mSideKnown lets the first call through
  // even for a face-up card.
  if (mSideKnown && face == mFaceShown) return;
  mSideKnown = true;
  mFaceShown = face;
  if (mFace) mFace->setSpriteSource(cardSpriteSource(mCard->mSymbol, mCard->mFaceValue, !face));
}

void CardPicture::onCardLookChanged(const rules::Card& /*card*/, const match::CardLook& look) {
  showSide(look.faceVisible);
  // A card showing its back is never tinted, whatever the look asks for.
  mTintShown = look.tintShown && look.faceVisible;
  if (mTint) {
    mTint->node().setActive(mTintShown);
    engine::Color tint = toEngine(look.tint);
    // Keeps the tint visible: an alpha of 0.1 is raised to 0.3, while 0.6 stays.
    tint.a = std::max(tint.a, 0.30f);
    mTint->setColor(tint);
  }
  if (mBadgeText) mBadgeText->setText(look.rankIndicatorText);
}

void CardPicture::showRankIndicator(bool shown) {
  if (mBadge) mBadge->setActive(shown);
}

void CardPicture::setFlipAngle(float degrees) {
  if (!mFaceNode) return;
  // The cosine narrows the card as it turns: 60 degrees gives half width, 90 stops at 0.02 instead
  // of zero. The absolute value avoids a mirrored picture past 90, and 180 is full width again.
  const float squeeze = std::max(0.02f, std::abs(std::cos(degrees * 3.14159265f / 180.0f)));
  mFaceNode->setLocalScale({squeeze, 1.0f, 1.0f});
  if (Node* shadow = node().findChild("Shadow")) shadow->setLocalScale({squeeze, 1.0f, 1.0f});
}

void CardPicture::lateUpdate() {
  // The hand is laid out with raised cards at positive offsets; on a y-down
  // screen they are shown that far above the row instead of below it.
  float lift = 0.0f;
  // Away from the hand the lift is zero, which puts face and shadow back in place.
  if (node().parent() == mHand) lift = std::max(0.0f, node().localPosition().y);
  if (lift == mLift || !mFaceNode) return;
  mLift = lift;
  engine::Vec3 at = mFaceNode->localPosition();
  // The node itself is already lift below the row, so twice that is taken off. With a lift of 20
  // the face sits at -40 inside the node and shows 20 above the row.
  mFaceNode->setLocalPosition({at.x, -2.0f * lift, at.z});
  if (Node* shadow = node().findChild("Shadow")) {
    engine::Vec3 s = shadow->localPosition();
    // The 4 is the shadow's resting offset from createCardNode, kept while the card is raised.
    shadow->setLocalPosition({s.x, 4.0f - 2.0f * lift, s.z});
  }
}

// Converts into the hand's local space; without a hand the point passes through unchanged.
engine::Vec3 CardPicture::handPoint(engine::Vec2 designPoint) const {
  if (!mHand) return {designPoint.x, designPoint.y, 0};
  return mHand->inverseTransformPoint({designPoint.x, designPoint.y, 0});
}

void CardPicture::onPointerClick(const engine::input::PointerEvent&) {
  if (cardAlive()) mTable->onCardTap(mCard);
}

void CardPicture::onBeginDrag(const engine::input::PointerEvent& event) {
  // A card without a Draggable ignores the drag.
  if (auto* drag = node().getComponent<match::Draggable>()) drag->beginDrag(handPoint(event.position));
}

void CardPicture::onDrag(const engine::input::PointerEvent& event) {
  if (auto* drag = node().getComponent<match::Draggable>()) drag->drag(handPoint(event.position));
}

void CardPicture::onEndDrag(const engine::input::PointerEvent&) {
  if (auto* drag = node().getComponent<match::Draggable>()) drag->endDrag();
}

Node& TableCardFactory::createCardNode(Node& parent, rules::Card& card) {
  const engine::Vec2 size = cardSize();
  Node& cardNode = parent.createChild("Card " + card.mCardStr);
  cardNode.addComponent<engine::ui::RectTransform>().setSizeDelta(size);

  Node& shadow = layer(cardNode, "Shadow", {size.x + 2, size.y + 2}, {2.0f, 4.0f});
  // The shadow, tint and badge panels take no raycasts, leaving the pointer to the face image.
  kit::panel(shadow, {0, 0, 0, 0.28f}, 9.0f).setRaycastTarget(false);

  Node& face = layer(cardNode, "Face", size);
  face.addComponent<engine::ui::Image>();
  Node& tint = layer(face, "Tint", size);
  kit::panel(tint, {1, 1, 1, 0.3f}, 7.0f).setRaycastTarget(false);
  tint.setActive(false);

  // Bottom left: the part of a card that shows when the result panel lays the
  // next card over its right side, and clear of the corner indices.
  Node& badge = layer(face, "Badge", {34, 34}, {-size.x * 0.5f + 24.0f, size.y * 0.5f - 22.0f});
  kit::panel(badge, kit::palette::knock, 17.0f, 2.0f, {1, 1, 1, 0.9f}).setRaycastTarget(false);
  Node& value = layer(badge, "Value", {34, 34});
  // 20 points: still 14 on the smaller cards of the result panel.
  kit::label(value, "", 20.0f, kit::palette::paper, engine::render::HorizontalAlign::Center, true);

  auto& picture = cardNode.addComponent<CardPicture>(card, mTable, mHand);
  // The view stays registered until onDestroy clears it.
  if (mTable) mTable->looks().setView(&card, &picture);
  return cardNode;
}

}  // namespace scenes
