// The table: felt, the opponent's fan, stock and pile with their glows, the
// seats, the local hand, the buttons and counters, and the match controller.
#include <memory>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "frontend/ui/UILocalizedText.h"
#include "match/GameScene.h"
#include "online/RelayManager.h"
#include "scenes/CardPicture.h"
#include "scenes/Felt.h"
#include "scenes/SceneServices.h"
#include "scenes/Scenes.h"
#include "scenes/TableView.h"
#include "scenes/TableWidgets.h"
#include "scenes/UiKit.h"
#include "services/BackendManager.h"

namespace scenes {

using engine::Node;
using engine::Vec2;
using engine::render::HorizontalAlign;
using localization::LKeys;
namespace palette = kit::palette;

namespace {

// Positions are in the table's 1280 by 720 layout, with y growing downwards. Stock and pile share
// a height and stand 92 units either side of the middle: 640 - 92 = 548 and 640 + 92 = 732.
constexpr Vec2 kStockAt{548, 330};
constexpr Vec2 kPileAt{732, 330};
constexpr Vec2 kHandAt{640, 622};
constexpr Vec2 kOpponentHandAt{640, 86};

// A bare anchor: cards parented here are placed by the match in its space.
Node& anchor(Node& parent, const char* name, Vec2 at) {
  Node& node = parent.createChild(name);
  node.setLocalPosition({at.x, at.y, 0});
  return node;
}

// The back takes no touches, so it can lie over something tappable without swallowing the tap. The
// top card of the stock turns this on again in buildGameScene.
Node& cardBack(Node& parent, const std::string& name, Vec2 size, Vec2 at) {
  Node& node = kit::placeAt(parent, name, at, size);
  auto& image = node.addComponent<engine::ui::Image>();
  image.setSpriteSource(cardSpriteSource(rules::CardSymbols::Club, 1, true));
  image.setRaycastTarget(false);
  return node;
}

// Stacks three translucent panels around a card, largest first, so that they overlap and the tint
// is strongest next to the card. A grow of 34 reaches 17 units past each edge with a corner radius
// of 10 + 17 = 27; a grow of 8 reaches 4 units with a radius of 14. The node starts hidden, and
// the caller keeps the returned reference to show it.
Glow& glowAround(Node& parent, const char* name, Vec2 at, Vec2 card) {
  Node& node = anchor(parent, name, at);
  auto& glow = node.addComponent<Glow>();
  node.setAmbient(true);  // the breathing needs no more than a few frames a second
  for (float grow : {34.0f, 20.0f, 8.0f}) {
    Node& layer = kit::placeAt(node, "Layer", {0, 0}, {card.x + grow, card.y + grow});
    glow.layers.push_back(&kit::panel(layer, {1.0f, 0.86f, 0.45f, 0.2f}, 10.0f + grow * 0.5f));
    glow.layers.back()->setRaycastTarget(false);
  }
  node.setActive(false);
  return glow;
}

// Only a plain white panel is made for the background, and its pointer is left in the view. The
// rail's corner radius of 134 is half its height of 268, which rounds both ends fully. Its centre
// is (300 + 340, 196 + 134) = (640, 330), midway between stock and pile.
void buildBackground(Node& root, TableView& view) {
  Node& bg = kit::place(root, "Background", {0, 0, 1280, 720});
  view.mBgImage = &kit::panel(bg, {1, 1, 1, 1});
  view.mBgImage->setRaycastTarget(false);
  // A faint rail around the playing area.
  Node& rail = kit::place(root, "Rail", {300, 196, 680, 268});
  kit::panel(rail, {1, 1, 1, 0.035f}, 134.0f, 2.0f, {1, 1, 1, 0.09f}).setRaycastTarget(false);
}

// Takes the controller pointer by reference because it is still null when this runs. The lambda
// reads the slot anew at every call, so it reports 0 cards until the controller exists and has a
// second player; index 1 is the opponent. The backs are made once up front, and the fan gets the
// live count to go by.
void buildOpponentHand(Node& root, match::GameScene*& tableRef, Vec2 card) {
  Node& fanNode = anchor(root, "OpponentFan", kOpponentHandAt);
  auto& fan = fanNode.addComponent<OpponentFan>();
  const Vec2 small{card.x * 0.62f, card.y * 0.62f};
  for (int i = 0; i < 11; ++i) fan.backs.push_back(&cardBack(fanNode, "Back" + std::to_string(i), small, {0, 0}));
  fan.cardCount = [&tableRef] {
    return tableRef && tableRef->mPlayers.size() > 1 ? int(tableRef->mPlayers[1].mCards.size()) : 0;
  };
}

}  // namespace

// Builds the widgets first and the match controller last, because the controller's refs need
// pointers to the finished nodes. Creation order also sets the layering: what is made later among
// the root's children lies above what was made earlier, so moving a block changes what covers
// what.
void buildGameScene(engine::Scene& scene) {
  SceneServices* s = services();
  const Vec2 card = cardSize();
  Node& root = kit::canvasRoot(scene, "Table", 0);
  auto& view = root.addComponent<TableView>();
  auto& relay = root.addComponent<online::RelayManager>();
  // The controller is made last; the widgets reach it through this.
  auto tableHolder = std::make_shared<match::GameScene*>(nullptr);
  // The callbacks capture this reference, which names the heap slot and not a local variable. The
  // slot must therefore outlive this function, and view.keepAlive holds it for that purpose. Each
  // callback tests the slot for null, so a tap before the controller is set does nothing.
  match::GameScene*& tableRef = *tableHolder;

  buildBackground(root, view);
  buildOpponentHand(root, tableRef, card);

  // Stock and pile, each with its glow underneath.
  view.mDeckGlowAnim = &glowAround(root, "DeckGlow", kStockAt, card);
  view.mDiscardPileGlowAnim = &glowAround(root, "DiscardPileGlow", kPileAt, card);
  // Six units larger than a card, which leaves a rim of 3 units on each side. Its panel keeps its
  // raycasts, unlike the decorative ones, because the tap zone on the same node needs something to
  // hit.
  Node& pileSlot = kit::placeAt(root, "PileSlot", kPileAt, {card.x + 6, card.y + 6});
  kit::panel(pileSlot, {0, 0, 0, 0.16f}, 10.0f, 2.0f, {1, 1, 1, 0.25f});
  pileSlot.addComponent<TapZone>([&tableRef] {
    if (tableRef) tableRef->onDiscardPileTap();
  });
  Node& deckStack = anchor(root, "DeckStack", kStockAt);
  Node& stockPile = anchor(deckStack, "StockPile", {0, 0});
  // Counts down so that Back0 is made last and lies on top. Back3 sits at (-6, -6) and Back0
  // exactly at the anchor, which gives the stack its visible thickness.
  for (int i = 3; i >= 0; --i)
    cardBack(stockPile, "Back" + std::to_string(i), card, {-2.0f * float(i), -2.0f * float(i)});
  // Only the top card becomes a touch target; the three below it keep the setting from cardBack.
  if (Node* top = stockPile.findChild("Back0")) {
    top->getComponent<engine::ui::Image>()->setRaycastTarget(true);
    top->addComponent<TapZone>([&tableRef] {
      if (tableRef) tableRef->onDeckTap();
    });
  }
  view.mStockPile = &stockPile;
  Node& discard = anchor(root, "DiscardTarget", kPileAt);

  // The centre lies 26 units below the card's lower edge and the pill is 30 high, so a gap of 26 -
  // 15 = 11 units remains.
  Node& counter = kit::placeAt(root, "StockCounter", {kStockAt.x, kStockAt.y + card.y * 0.5f + 26}, {64, 30});
  kit::panel(counter, {0, 0, 0, 0.5f}, 15.0f, 1.5f, {1, 1, 1, 0.25f}).setRaycastTarget(false);
  view.mCounterText =
      &kit::labelAt(counter, "Count", {0, 0, 64, 30}, "0", 18.0f, palette::paper, HorizontalAlign::Center, true);

  // The seats.
  Node& profiles = kit::place(root, "ProfileCanvas", {0, 0, 1280, 720});
  view.mProfileCanvas = &profiles;
  // Seat numbers match the match's player indices: 0 is the local player and 1 the opponent. The
  // larger index being built first has no effect on the timers below.
  view.mPlayerProfiles[1] = &buildSeatProfile(profiles, "Profile1", {236, 86}, true);
  view.mPlayerProfiles[0] = &buildSeatProfile(profiles, "Profile0", {158, 512}, false);
  std::vector<match::Timer*> timers;
  // Walks the array and not the order of building, so timers[0] belongs to seat 0 and timers[1] to
  // seat 1. The profile itself serves as the image its timer drives.
  for (Profile* profile : view.mPlayerProfiles) {
    auto& timer = profile->node().addComponent<match::Timer>();
    timer.timerImage = profile;
    timers.push_back(&timer);
  }
  // Shares its position with the opponent's fan, so cards sent to this target and the fan meet at
  // one point. Move both through the constant.
  Node& opponentAnchor = anchor(root, "LeftPlayerTarget", kOpponentHandAt);

  // Buttons and counters beside the hand.
  view.mPassButton = &kit::button(root, "PassButton", {kPileAt.x + card.x * 0.5f + 40, kPileAt.y - 30, 150, 60},
                                  palette::pass, localize(LKeys::PASS), 24.0f, [&tableRef] {
                                    if (tableRef) tableRef->onPass();
                                  });
  kit::followLanguage(*view.mPassButton, LKeys::PASS);
  view.mPassButton->node().setActive(false);
  // Made without a caption and without a language key, unlike Pass and Sort, so its text has to be
  // set by whoever shows it. It is hidden further down.
  view.mKnockButton = &kit::button(root, "KnockButton", {1040, 448, 220, 72}, palette::knock, "", 25.0f, [&tableRef] {
    if (tableRef) tableRef->onKnock();
  });
  view.mKnockButton->face()->setOutline(3.0f, {1.0f, 0.85f, 0.4f, 0.9f});
  view.mSortButton =
      &kit::button(root, "SortButton", {1000, 612, 150, 56}, palette::pass, localize(LKeys::SORT), 22.0f, [&tableRef] {
        if (tableRef) tableRef->onSort();
      });
  kit::followLanguage(*view.mSortButton, LKeys::SORT);
  view.mSortButton->node().setActive(false);
  // What the opponent just did, under its seat.
  Node& moveLine = kit::place(root, "MoveLine", {104, 178, 470, 34});
  kit::panel(moveLine, {0, 0, 0, 0.5f}, 17.0f).setRaycastTarget(false);
  view.mMoveLineText =
      &kit::labelAt(moveLine, "Text", {14, 0, 442, 34}, "", 18.0f, palette::paper, HorizontalAlign::Left);
  view.mMoveLine = &moveLine;
  moveLine.setActive(false);
  view.mKnockButton->node().setActive(false);
  // The box stands at the lower left, on the local player's side of the table, whatever the view's
  // field name for it suggests.
  Node& deadwood = kit::place(root, "DeadwoodSum", {36, 600, 160, 90});
  kit::panel(deadwood, {0, 0, 0, 0.45f}, 18.0f, 1.5f, {1, 1, 1, 0.2f}).setRaycastTarget(false);
  localization::followLanguage(
      kit::labelAt(deadwood, "Caption", {0, 6, 160, 26}, localize(LKeys::PENALTY), 17.0f, palette::muted),
      LKeys::PENALTY);
  view.mKnockSumCounterText =
      &kit::labelAt(deadwood, "Sum", {0, 30, 160, 54}, "0", 40.0f, palette::gold, HorizontalAlign::Center, true);
  view.mOppntDeadWoodSumObj = &deadwood;
  deadwood.setActive(false);
  view.mTurnHint = &kit::labelAt(root, "TurnHint", {440, 478, 400, 34}, "", 21.0f, palette::muted);

  // The hand, the placeholder and the drag layer above it.
  Node& playerTarget = anchor(root, "PlayerTarget", kHandAt);
  // Offset by 360 to the left of its parent, so the hand's own origin is at x = 640 - 360 = 280 on
  // the table.
  Node& hand = anchor(playerTarget, "PlayerCardTarget", {-360, 0});
  auto& centering = hand.addComponent<HandCentering>();
  // Uses the match's own spacing constant, so the centring and the match's placing of cards cannot
  // drift apart. The count falls back to 0 while there is no controller or no player, which keeps
  // index 0 from being read on an empty list.
  centering.cardDistance = match::GameScene::CARD_DISTANCE;
  centering.cardCount = [&tableRef] {
    return tableRef && !tableRef->mPlayers.empty() ? int(tableRef->mPlayers[0].mCards.size()) : 0;
  };
  Node& placeholder = kit::placeAt(root, "EmptyCard", {0, 0}, card);
  kit::panel(placeholder, {1, 1, 1, 0.12f}, 10.0f, 2.5f, {1.0f, 0.85f, 0.4f, 0.7f}).setRaycastTarget(false);
  placeholder.setActive(false);
  // Placed at the root's origin, so positions in this layer equal positions in the root. Being
  // made after the hand, it keeps a dragged card above the others.
  Node& dragLayer = anchor(root, "DragCardTarget", {0, 0});

  Node& knock = kit::placeAt(root, "KnockAnimation", {640, 330}, {420, 130});
  kit::panel(knock, {0.55f, 0.05f, 0.05f, 1.0f}, 30.0f, 4.0f, palette::gold).setRaycastTarget(false);
  // The exclamation mark is joined to the translated word, so a key alone cannot describe the
  // caption. The same function gives the first text and is handed on to rebuild it when the
  // language changes.
  auto knockText = [] { return localize(LKeys::KNOCK) + "!"; };
  localization::followLanguage(
      kit::labelAt(knock, "Text", {0, 0, 420, 130}, knockText(), 64.0f, palette::gold, HorizontalAlign::Center, true),
      knockText);
  knock.setActive(false);
  view.mKnockAnimation = &knock;

  Node& overlay = kit::place(root, "OverlayCanvas", {0, 0, 1280, 720});
  // Keeps its raycasts on and spans the whole table, so while the overlay is active it takes the
  // touches meant for the cards and buttons below.
  kit::panel(overlay, {0, 0, 0, 0.5f});
  // The waiting text on a card of its own, readable over the table's cards.
  Node& progressBox = kit::place(overlay, "ProgressBox", {300, 280, 680, 150});
  kit::panel(progressBox, {0.04f, 0.09f, 0.08f, 1.0f}, 24.0f, 2.0f, palette::gold).setRaycastTarget(false);
  view.mProgressText = &kit::labelAt(progressBox, "Progress", {20, 10, 640, 130}, "", 28.0f, palette::paper);
  overlay.setActive(false);
  view.mOverlayCanvas = &overlay;

  // Factory and controller need each other: the factory goes into the refs as a bare pointer and
  // learns of the controller afterwards through setTable. Ownership stays with the shared pointer,
  // which view.keepAlive takes over at the end.
  auto factory = std::make_shared<TableCardFactory>(&hand);
  match::GameSceneRefs refs;
  refs.mPlayerTarget = &playerTarget;
  refs.mPlayerCardTarget = &hand;
  refs.mLeftPlayerTarget = &opponentAnchor;
  refs.mDiscardTarget = &discard;
  refs.mDeckStack = &deckStack;
  refs.mDragCardTarget = &dragLayer;
  refs.mEmptyCard = &placeholder;
  refs.mTimers = timers;
  refs.view = &view;
  refs.cardFactory = factory.get();
  refs.relay = &relay;
  // The manager is looked up at each call and not captured, so one that appears or disappears
  // during the match is noticed. Without one, a statistic is dropped silently.
  refs.backendManagerExists = [] { return game::BackendManager::instance != nullptr; };
  refs.submitStatistic = [](const std::string& name, int value) {
    if (game::BackendManager* backend = game::BackendManager::instance) backend->SubmitStatistic(name, value);
  };
  if (s) {
    refs.autoplay = s->autoplay;
    refs.deckSeed = s->deckSeed;
    // This table has already taken its copy, so the increment affects the next one built: with a
    // seed of 7, this table gets 7 and the next gets 8. An unset seed stays unset.
    if (s->deckSeed) s->deckSeed = *s->deckSeed + 1;
  }
  auto& table = root.addComponent<match::GameScene>(std::move(refs));
  table.mCardsDeck.CARD_THEME = s ? s->cardTheme : 0;
  factory->setTable(&table);
  view.table = &table;
  // Must hold both objects before this function returns: the callbacks refer to the slot, and the
  // controller holds only a bare pointer to the factory.
  view.keepAlive = {tableHolder, factory};
  // From here on the widgets' callbacks reach the controller; until this assignment they found
  // null.
  tableRef = &table;
  table.setRandomBG();
}

}  // namespace scenes
