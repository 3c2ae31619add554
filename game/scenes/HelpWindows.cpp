/*
 * Builds the rules window and the how-to-play window, and plays the looping card demonstration
 * inside the second. Both builders start from a shared hidden frame, hang their content in its box
 * and store the window with the controller under its enum index. The how-to-play builder makes the
 * card row, pointers and highlights and hands them to HWPAnims, whose routine then drives them.
 * The child order of the card row is the state the demonstration turns on: layout places cards by
 * it, slideTo changes it on arrival, and reset restores it from mCards.
 */
#include "scenes/HelpWindows.h"

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Tweens.h"
#include "engine/core/World.h"
#include "frontend/ui/UILocalizedText.h"
#include "scenes/CardPicture.h"
#include "scenes/GameSceneUIController.h"
#include "scenes/SceneServices.h"
#include "scenes/UiKit.h"

namespace scenes {

using engine::Node;
using engine::render::HorizontalAlign;
using localization::LKeys;
namespace palette = kit::palette;

namespace {

constexpr float kDemoScale = 0.72f;

// Returns the full-screen window, not the box. The builders fetch the box by the name Box and
// dereference it unchecked, so that name must stay.
Node& windowFrame(Node& parent, const char* name, LKeys title, GameSceneUIController& hud) {
  Node& window = kit::place(parent, name, {0, 0, 1280, 720});
  kit::panel(window, {0, 0, 0, 0.6f});
  Node& box = kit::placeAt(window, "Box", {640, 360}, {980, 600});
  kit::panel(box, palette::panel, 26.0f, 2.0f, {1.0f, 0.8f, 0.3f, 0.5f});
  localization::followLanguage(kit::labelAt(box, "Title", {0, 16, 980, 52}, localize(title), 34.0f, palette::gold,
                                            HorizontalAlign::Center, true),
                               title);
  kit::followLanguage(kit::button(box, "Close", {400, 524, 180, 56}, palette::calm, localize(LKeys::CLOSE), 22.0f,
                                  [&hud] { hud.CloseWindow(); }),
                      LKeys::CLOSE);
  window.setActive(false);
  return window;
}

struct Section {
  LKeys heading;
  LKeys body;
};

// A column of the rules in the current language: each heading in gold over its paragraph.
std::string sectionsText(const std::vector<Section>& list) {
  std::string text;
  for (const Section& section : list) {
    if (!text.empty()) text += "\n\n";
    text += "<b><#FFD54F>" + localize(section.heading) + "</color></b>\n" + localize(section.body);
  }
  return text;
}

// A column of the rules that is put together again when the language changes.
void rulesColumn(Node& box, const char* name, float x, std::initializer_list<Section> list) {
  // The initializer list's array lasts only until the caller's statement ends, so the sections are
  // copied into the closure, which runs again at later language changes.
  auto compose = [kept = std::vector<Section>(list)] { return sectionsText(kept); };
  auto& column = kit::labelAt(box, name, {x, 84, 440, 430}, compose(), 17.0f, palette::paper, HorizontalAlign::Left);
  column.setAlignment(HorizontalAlign::Left, engine::render::VerticalAlign::Top);
  localization::followLanguage(column, compose);
}

}  // namespace

void buildGameRulesWindow(Node& parent, GameSceneUIController& hud) {
  Node& window = windowFrame(parent, "GameRulesWindow", LKeys::GAMERULES, hud);
  Node& box = *window.findChild("Box");
  rulesColumn(box, "Left", 40,
              {{LKeys::RULESDEALTITLE, LKeys::RULESDEAL},
               {LKeys::RULESFIRSTPICKTITLE, LKeys::RULESFIRSTPICK},
               {LKeys::RULESTURNTITLE, LKeys::RULESTURN},
               {LKeys::RULESMELDSTITLE, LKeys::RULESMELDS}});
  rulesColumn(box, "Right", 500,
              {{LKeys::RULESDEADWOODTITLE, LKeys::RULESDEADWOOD},
               {LKeys::RULESKNOCKINGTITLE, LKeys::RULESKNOCKING},
               {LKeys::RULESSCORINGTITLE, LKeys::RULESSCORING},
               {LKeys::RULESGAMETITLE, LKeys::RULESGAME}});
  hud.windows[size_t(UIWindows::GameRulesWindow)] = &window;
}

void buildHowToPlayWindow(Node& parent, GameSceneUIController& hud) {
  Node& window = windowFrame(parent, "HowToPlayWindow", LKeys::HOWTOPLAY, hud);
  Node& box = *window.findChild("Box");
  localization::followLanguage(
      kit::labelAt(box, "Hint", {60, 80, 860, 100}, localize(LKeys::HOWTOPLAYHINT), 19.0f, palette::paper),
      LKeys::HOWTOPLAYHINT);
  Node& demo = kit::place(box, "Demo", {110, 200, 760, 300});
  auto& anims = demo.addComponent<HWPAnims>();
  Node& row = kit::place(demo, "CardsRoot", {0, 60, 760, 200});
  anims.cardsRoot = &row;
  const engine::Vec2 card = cardSize();
  const engine::Vec2 small{card.x * kDemoScale, card.y * kDemoScale};

  // Card i of the row is centred at x = 86 + 84 i, y = 160 of the demonstration.
  auto highlight = [&](const char* name, int first) {
    // With first = 4 the left card is centred at 86 + 336 = 422. The frame starts half a card and
    // 10 more to the left, and its width of two steps (168), one card and 20 takes it over slots
    // 4, 5 and 6 with 10 to spare on each side.
    const float x = 86.0f + 84.0f * float(first) - small.x * 0.5f - 10.0f;
    Node& node = kit::place(demo, name, {x, 160.0f - small.y * 0.5f - 14.0f, 168.0f + small.x + 20.0f, small.y + 28});
    kit::panel(node, {0.45f, 0.85f, 0.45f, 0.28f}, 14.0f, 3.0f, {0.5f, 1.0f, 0.5f, 0.8f}).setRaycastTarget(false);
    node.setActive(false);
    node.setAsFirstSibling();
    return &node;
  };
  anims.colorSet1 = highlight("ColorSet1", 0);
  anims.colorSet2 = highlight("ColorSet2", 4);

  struct Demo {
    rules::CardSymbols suit;
    int rank;
    const char* name;
  };
  // The order is the starting row. Moving Club3 to index 2 completes clubs 1, 2, 3 in slots 0 to
  // 2; that pushes Heart3 and Heart4 to slots 4 and 5, where Heart5 joins them at index 6. The two
  // highlights are fixed to those slots.
  const Demo cards[] = {{rules::CardSymbols::Club, 1, "Club1"},         {rules::CardSymbols::Club, 2, "Club2"},
                        {rules::CardSymbols::Diamond, 13, "Diamond13"}, {rules::CardSymbols::Heart, 3, "Heart3"},
                        {rules::CardSymbols::Heart, 4, "Heart4"},       {rules::CardSymbols::Club, 3, "Club3"},
                        {rules::CardSymbols::Spade, 12, "Spade12"},     {rules::CardSymbols::Heart, 5, "Heart5"}};
  for (const Demo& d : cards) {
    Node& node = kit::placeAt(row, d.name, {0, 100}, small);
    auto& image = node.addComponent<engine::ui::Image>();
    image.setSpriteSource(cardSpriteSource(d.suit, d.rank, false));
    image.setRaycastTarget(false);
    anims.mCards.push_back(&node);
  }
  anims.Club3 = row.findChild("Club3");
  anims.Heart5 = row.findChild("Heart5");
  for (Node** pointer : {&anims.pointer1, &anims.pointer2}) {
    Node& p = kit::placeAt(demo, pointer == &anims.pointer1 ? "Pointer1" : "Pointer2", {0, 0}, {44, 44});
    kit::panel(p, {1.0f, 0.9f, 0.4f, 0.55f}, 22.0f, 4.0f, palette::paper).setRaycastTarget(false);
    p.setActive(false);
    *pointer = &p;
  }
  hud.windows[size_t(UIWindows::HowToPlayWindow)] = &window;
}

// --- the demonstration -----------------------------------------------------------

void HWPAnims::layout() {
  if (!cardsRoot) return;
  for (size_t i = 0; i < cardsRoot->childCount(); ++i) {
    Node* card = cardsRoot->child(i);
    // A card may still be moving from an earlier step, and two tweens would pull it to different
    // places. The new targets run from -294 for card 0 to 84 * 7 - 294 = 294 for card 7, so the
    // offset centres a row of eight.
    tweens().cancel(card);
    // Slots 84 apart (10 + 84 i from the row's left edge), centred on the row.
    tweens().moveLocal(*card, {84.0f * float(i) - 294.0f, 0.0f, 0.0f}, 0.3f);
  }
}

void HWPAnims::reset() {
  if (!cardsRoot) return;
  // Filling indices from 0 upward leaves the cards already placed undisturbed. The order must be
  // restored before layout runs, since it takes each target from the child index.
  for (size_t i = 0; i < mCards.size(); ++i) mCards[i]->setSiblingIndex(i);
  for (Node* n : {pointer1, pointer2, colorSet1, colorSet2})
    if (n) n->setActive(false);
  layout();
}

void HWPAnims::onEnable() {
  reset();
  if (!mRunning) startRoutine(cycle());
}

void HWPAnims::onDisable() { mRunning = false; }

void HWPAnims::slideTo(Node* card, int childIndex, Node* pointer, Node* highlight) {
  if (!card || !cardsRoot || size_t(childIndex) >= cardsRoot->childCount()) return;
  // The target is where the card now at that index rests: with Club3 lifted to the end, index 2 is
  // Diamond13 at 168 - 294 = -126.
  const engine::Vec3 to = cardsRoot->child(size_t(childIndex))->localPosition();
  tweens()
      .moveLocal(*card, to, 0.8f)
      .setDelay(0.2f)
      .setEase(engine::Ease::InOutCubic)
      .onComplete([this, card, childIndex, pointer, highlight] {
        if (pointer) pointer->setActive(false);
        // The card stays last in the row until it arrives. Only then does it take its index, and
        // layout shifts the others to suit.
        card->setSiblingIndex(size_t(childIndex));
        if (highlight) highlight->setActive(true);
        layout();
      });
}

engine::Routine HWPAnims::cycle() {
  mRunning = true;
  while (mRunning) {
    co_await wait(2.0);
    if (pointer1 && Club3) {
      pointer1->setActive(true);
      const engine::Vec3 at = Club3->localPosition();
      pointer1->setLocalPosition({at.x, at.y + 90.0f, 0.0f});
      Club3->setAsLastSibling();
    }
    co_await wait(0.6);
    // The third child of the row, counted before the card was lifted out.
    slideTo(Club3, 2, pointer1, colorSet1);
    // The slide takes 0.2 + 0.8 s and the layout after it 0.3 s, so the row has settled by 1.3 s,
    // before Heart5's position is read.
    co_await wait(1.9);
    if (pointer2 && Heart5) {
      pointer2->setActive(true);
      const engine::Vec3 at = Heart5->localPosition();
      pointer2->setLocalPosition({at.x, at.y + 90.0f, 0.0f});
      Heart5->setAsLastSibling();
    }
    co_await wait(0.5);
    slideTo(Heart5, 6, pointer2, colorSet2);
    co_await wait(2.0);
    reset();
    ++mCycles;
  }
}

}  // namespace scenes
