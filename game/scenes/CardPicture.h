#pragma once
// A card on the table: its picture from the chosen deck (face or back), the
// meld tint, the deadwood-value badge, the turn of a flip, and the pointer:
// a tap goes to the match controller, a drag to the card's Draggable.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/Hittable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/CardNodeFactory.h"
#include "match/GameScene.h"
#include "scenes/SceneServices.h"

namespace scenes {

// The size of a card at scale 1, in design units.
engine::Vec2 cardSize();

class CardPicture : public engine::Component,
                    public match::CardVisual,
                    public engine::input::PointerClickHandler,
                    public engine::input::BeginDragHandler,
                    public engine::input::DragHandler,
                    public engine::input::EndDragHandler {
 public:
  CardPicture(rules::Card& card, match::GameScene* table, engine::Node* hand)
      : mCard(&card), mTable(table), mHand(hand) {}
  ~CardPicture() override;

  void onCardLookChanged(const rules::Card& card, const match::CardLook& look) override;
  void setFlipAngle(float degrees) override;
  // The deadwood value in a corner badge (the result panel's count).
  void showRankIndicator(bool shown);
  bool faceShown() const { return mFaceShown; }
  bool tintShown() const { return mTintShown; }
  rules::Card* card() const { return mCard; }

  void onPointerClick(const engine::input::PointerEvent& event) override;
  void onBeginDrag(const engine::input::PointerEvent& event) override;
  void onDrag(const engine::input::PointerEvent& event) override;
  void onEndDrag(const engine::input::PointerEvent& event) override;

 protected:
  void awake() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  engine::Vec3 handPoint(engine::Vec2 designPoint) const;
  void showSide(bool face);

  // The card belongs to the table and may be freed before this picture:
  // it is only touched while the table still holds it on this node.
  bool cardAlive() const;

  rules::Card* mCard;
  engine::Ref<match::GameScene> mTable;
  engine::Node* mHand;
  engine::Node* mFaceNode = nullptr;
  engine::ui::Image* mFace = nullptr;
  engine::ui::Image* mTint = nullptr;
  engine::Node* mBadge = nullptr;
  engine::ui::Text* mBadgeText = nullptr;
  bool mFaceShown = true;
  bool mTintShown = false;
  bool mSideKnown = false;
  float mLift = 0.0f;
};

// Makes the table's card nodes: shadow, picture, tint and badge, with a
// CardPicture as the card's view. The deck is the scene's CARD_THEME.
class TableCardFactory final : public match::CardNodeFactory {
 public:
  explicit TableCardFactory(engine::Node* hand) : mHand(hand) {}
  void setTable(match::GameScene* table) { mTable = table; }
  engine::Node& createCardNode(engine::Node& parent, rules::Card& card) override;

 private:
  engine::Node* mHand;
  match::GameScene* mTable = nullptr;
};

// A card picture of the chosen deck at any size, for widgets that show
// cards which are not in play (the how-to-play demonstration).
engine::ui::Image::SpriteSource cardSpriteSource(rules::CardSymbols suit, int rank, bool back);

}  // namespace scenes
