/*
 * Builds the main menu's free-coins button and ties it to a FreeCoinsOffer component. The
 * component sits on the holder, with the button and the dimming panel as separate children that it
 * gets references to.
 */
#include "scenes/IntroSceneFreeCoins.h"

#include "engine/ui/Image.h"
#include "frontend/intro/FreeCoinsOffer.h"
#include "scenes/UiKit.h"

namespace scenes::intro {

using engine::render::HorizontalAlign;

void buildFreeCoinsOffer(Node& menu, IntroParts& parts) {
  (void)parts;
  Node& holder = kit::place(menu, "FreeCoins", {1040, 118, 216, 60});
  // Made before the button, whose tap callback keeps a reference to it.
  auto& offer = holder.addComponent<game::frontend::FreeCoinsOffer>();
  kit::TableButton& button = kit::button(holder, "FreeCoinsButton", {0, 0, 216, 60}, {0.86f, 0.36f, 0.16f, 1.0f}, "",
                                         20.0f, [&offer] { offer.ShowRewardAd(); });
  if (auto* face = button.face()) face->setOutline(2.0f, colors::gold);
  // A play mark, a coin and the caption.
  kit::labelAt(button.node(), "Play", {12, 0, 30, 60}, "\u25B6", 22.0f, colors::cream, HorizontalAlign::Center, true);
  coinIcon(button.node(), "Coin", {58, 30}, 30);
  localizedLabel(button.node(), "Caption", {76, 0, 132, 60}, LKeys::FREECOINS, 19.0f, colors::cream,
                 HorizontalAlign::Center, true);
  Node& dim = kit::place(holder, "Disabled", {0, 0, 216, 60});
  // The panel covers the button's whole area but takes no raycasts, so it only changes the look
  // and doesn't itself stop a tap.
  kit::panel(dim, {0.1f, 0.1f, 0.1f, 0.55f}, 30.0f).setRaycastTarget(false);
  offer.animated = engine::refTo(button.node());
  offer.disabledLook = engine::refTo(dim);
}

}  // namespace scenes::intro
