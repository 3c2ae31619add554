// The store window of the online edition and its button beside the coins.
// This edition sells nothing: the window shows the balance, says so, and
// offers the two free ways to coins, the rewarded video and the daily wheel.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "frontend/intro/FreeCoinsOffer.h"
#include "scenes/IntroSceneBuilder.h"
#include "scenes/UiKit.h"
#include "services/PlayerProfile.h"

namespace scenes::intro {

using engine::render::HorizontalAlign;

namespace {

// The balance as it is, also while a video's reward arrives with the window open.
class StoreBalance : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> label;

 protected:
  void onEnable() override { refresh(); }
  void update() override { refresh(); }

 private:
  void refresh() {
    const int coins = game::PlayerProfile::totalCoins();
    if (coins == mShown || !label) return;
    mShown = coins;
    label->setText(std::to_string(coins));
  }
  int mShown = -1;
};

// One free offer: a large glyph, what it gives, and its button.
void offerCard(Node& box, const char* name, float x, const char* glyph, LKeys text, std::function<void()> action) {
  Node& card = kit::place(box, name, {x, 250, 360, 270});
  kit::panel(card, {1, 1, 1, 0.07f}, 24.0f, 1.5f, {1, 1, 1, 0.14f}).setRaycastTarget(false);
  kit::labelAt(card, "Glyph", {0, 12, 360, 86}, glyph, 62.0f, colors::gold, HorizontalAlign::Center, true);
  localizedLabel(card, "Text", {24, 100, 312, 84}, text, 22.0f, colors::cream, HorizontalAlign::Center, false);
  styledButton(card, "Get", {90, 196, 180, 58}, "Primary", LKeys::GET, "", 26.0f, std::move(action));
}

}  // namespace

void buildStoreWindow(IntroParts& parts) {
  Node& box = addWindow(parts, "StoreWindow", game::UIWindows::StoreWindow, {860, 560}, LKeys::STORE);
  coinIcon(box, "Coin", {372, 124}, 46);
  auto& balance =
      kit::labelAt(box, "Balance", {404, 96, 220, 56}, "", 36.0f, colors::gold, HorizontalAlign::Left, true);
  box.addComponent<StoreBalance>().label = engine::refTo(balance);
  localizedLabel(box, "NoPurchases", {70, 160, 720, 76}, LKeys::NOPURCHASES, 21.0f, colors::muted,
                 HorizontalAlign::Center, false);
  // The menu's own offer, so the video behaves the same from either place.
  Node* menuOffer = parts.canvas.find("MainMenuScreen/FreeCoins");
  auto* video = menuOffer ? menuOffer->getComponent<game::frontend::FreeCoinsOffer>() : nullptr;
  offerCard(box, "VideoOffer", 60, "\u25B6", LKeys::CHANCETOEARNCOINS,
            [offer = video ? engine::refTo(*video) : engine::Ref<game::frontend::FreeCoinsOffer>()] {
              if (auto* live = offer.get()) live->ShowRewardAd();
            });
  auto& ui = parts.ui;
  offerCard(box, "WheelOffer", 440, "\u2638", LKeys::SPINTHEWHEEL, [&ui] { ui.ShowFreeRewardWindow(); });
}

void buildStoreButton(Node& menu, IntroParts& parts) {
  auto& ui = parts.ui;
  // Beside the coins; the online edition's only, as its other account buttons.
  Node& holder = kit::place(menu, "StoreShelf", {840, 28, 96, 100});
  menuIcon(holder, {"Store", "+", LKeys::STORE, [&ui] { ui.ShowStoreWindow(); }}, {16, 6, 64, 64}, 38.0f,
           {0, 72, 96, 24}, 15.0f)
      .setWrap(false);
  ui.onlineEditionButtons.push_back(engine::refTo(holder));
}

}  // namespace scenes::intro
