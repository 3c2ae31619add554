// The daily-reward window: a wheel of coloured coin sectors under a pointer,
// the spin button (free when the wait is over, else the turn's cost), the
// countdown to the next free turn and the balance. A FortuneWheelManager
// holds the behaviour; the window only draws what it reads each frame.
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "frontend/intro/FreeCoinsOffer.h"
#include "frontend/ui/DialogBox.h"
#include "frontend/wheel/WheelDefinitionFile.h"
#include "frontend/wheel/WheelMath.h"
#include "frontend/wheel/WheelPlayerPorts.h"
#include "scenes/IntroSceneBuilder.h"
#include "scenes/UiKit.h"
#include "services/Game.h"
#include "services/PlayerProfile.h"

namespace scenes::intro {

using engine::render::HorizontalAlign;
using game::Game;
using game::wheel::FortuneWheelManager;

namespace {

constexpr engine::Vec2 kBoxSize{1000, 620};
constexpr float kWheelSize = 470.0f;
// In the box's coordinates. The face reaches x 535 and the rim 552, so the side column at 600
// stays clear; a larger wheel would have to keep that distance.
constexpr engine::Vec2 kWheelCentre{300, 352};
constexpr float kSideX = 600.0f;  // the left edge of the column beside the wheel
constexpr float kPi = 3.14159265f;

// Scales channels of 0 to 255 to the 0 to 1 range used for drawing and makes the colour opaque.
Color sectorColor(const rules::Color& c) {
  return {float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, 1.0f};
}

// Light faces take dark numbers.
Color labelColorOn(Color face) {
  // Weighted brightness, in which green counts most and blue least. Pure yellow gives 0.886 and
  // takes dark ink; pure red gives 0.299 and takes cream.
  const float light = 0.299f * face.r + 0.587f * face.g + 0.114f * face.b;
  return light > 0.62f ? colors::ink : colors::cream;
}

engine::ui::Image& disc(Node& parent, std::string name, engine::Vec2 centre, float size, Color color,
                        float outline = 0.0f, Color outlineColor = colors::edge) {
  Node& node = kit::placeAt(parent, std::move(name), centre, {size, size});
  // A corner radius of half the side turns the square panel into a circle.
  auto& image = kit::panel(node, color, size * 0.5f, outline, outlineColor);
  image.setRaycastTarget(false);
  return image;
}

// A pie slice over `node`'s rectangle, from twelve o'clock clockwise.
engine::ui::Image& wedge(Node& node, Color color, float degrees) {
  auto& image = node.addComponent<engine::ui::Image>();
  image.setColor(color);
  image.setFillMethod(engine::ui::FillMethod::Radial);
  // The fill is a share of the full turn: 90 degrees become 0.25. The slice's point lies at the
  // centre of the node, so rotating the node swings the slice about that point.
  image.setFillAmount(degrees / 360.0f);
  image.setRaycastTarget(false);
  return image;
}

// Where a point `radius` from the centre at `clockwise` degrees from twelve
// o'clock lies in a square of `size`.
engine::Vec2 onCircle(float size, float radius, float clockwise) {
  // Screen y grows downwards, hence the minus before the cosine. In a square of 100 with radius
  // 40, 0 degrees gives (50, 10) at the top and 90 degrees gives (90, 50) on the right.
  const float a = clockwise * kPi / 180.0f;
  return {size * 0.5f + std::sin(a) * radius, size * 0.5f - std::cos(a) * radius};
}

// Joins the manager, which holds the state of the wheel, to the nodes that show it. A tap goes to
// the manager through spin(); update() advances the manager and refresh() copies its state to the
// nodes; the end of a spin comes back through onSpinStopped to showReward(). The manager is null
// when the wheel could not be loaded, and the window then stays open but idle.
class DailyRewardWheel : public engine::Component {
 public:
  std::unique_ptr<FortuneWheelManager> manager;
  // Refers to the turning face alone; rim, lamps and pointer are its siblings and stay still.
  engine::Ref<Node> wheel;
  engine::Ref<game::frontend::UIButton> spinButton;
  engine::Ref<engine::ui::Text> spinCaption, balanceText, deltaText, countdownText;
  engine::Ref<Node> spinCoin, countdownWrapper;
  // Over the paid-turn button while its disabled look says the coins are
  // short: a tap there still asks, so the refusal can offer a video.
  engine::Ref<Node> shortOfCoinsTap;

  // Reached from the spin button and from the tap area over it. Other outcomes need no answer
  // here, because the next refresh shows the manager's new state.
  void spin() {
    if (!manager) return;
    if (manager->TurnWheelButtonClick() != game::wheel::TurnOutcome::NotEnoughCoins) return;
    // Closed with OK, it offers a rewarded video for coins when one is ready.
    game::frontend::DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::NOTENOUGHCOINS),
                                    Game::GetLocTxt(LKeys::OK), [](bool ok, bool cancelled) {
                                      if (ok && !cancelled) game::frontend::offerRewardVideoForCoins();
                                    });
  }

  void showReward(int sectorIndex) {
    // An index outside the sector list shows no dialog. The negative test comes first, since a
    // negative number cast to size_t would become a huge one.
    if (sectorIndex < 0 || size_t(sectorIndex) >= manager->Sectors.size()) return;
    const int coins = manager->Sectors[size_t(sectorIndex)].RewardValue;
    game::frontend::DialogBox::Show(
        Game::GetLocTxt(LKeys::CONGRATS),
        Game::GetLocTxt(LKeys::YOUGOT) + " " + std::to_string(coins) + " " + Game::GetLocTxt(LKeys::COINS),
        Game::GetLocTxt(LKeys::OK), [](bool, bool) {});
  }

 protected:
  void onEnable() override {
    // The manager is still null between addComponent and its assignment in buildDailyRewardWindow,
    // and stays so if loading failed.
    if (!manager) return;
    // A spin interrupted by closing the window carries on where it was.
    if (!manager->isSpinning()) manager->Init();
    // The refresh after this fills the labels at once, without waiting for the first update.
    manager->ShowPanel();
    refresh();
  }
  void onDisable() override {
    if (manager) manager->ClosePanel();
  }
  void update() override {
    if (!manager) return;
    // The manager moves first and is drawn afterwards, so what is shown belongs to this frame and
    // not to the last one.
    manager->update(time().deltaTimePrecise());
    refresh();
  }

 private:
  // Callers must have checked the manager. The refs are tested one by one, so a part that was not
  // drawn is skipped.
  void refresh() {
    // The sign is reversed just as drawWheel reverses the sector angles. Changing one without the
    // other would turn the face away from the sector the manager means.
    if (auto* node = wheel.get()) node->setLocalRotation(-manager->wheelAngle());
    refreshButton();
    if (balanceText) balanceText->setText(std::to_string(manager->balanceLabel()));
    // Without a value the text is emptied, which clears the previous change of balance.
    if (deltaText) deltaText->setText(manager->deltaCoinsText().value_or(""));
    if (auto* wrapper = countdownWrapper.get()) wrapper->setActive(manager->countdownShown());
    if (countdownText) {
      // Either condition is enough to say that the turn is ready, so an expired countdown is not
      // displayed while the free turn is not yet flagged.
      const bool ready = manager->isFreeTurnAvailable() || manager->countdown().due();
      countdownText->setText(ready ? Game::GetLocTxt(LKeys::READY) : manager->countdown().text());
    }
  }

  void refreshButton() {
    const game::wheel::ButtonState state = manager->buttons();
    const bool free = state.shown == game::wheel::WheelButton::FreeTurn;
    if (spinCaption) {
      // The leading spaces push the centred cost to the right and make room for the coin icon,
      // which is shown for a paid turn and hidden for a free one.
      spinCaption->setText(free ? Game::GetLocTxt(LKeys::FREECOINS) : "      " + std::to_string(manager->TurnCost));
    }
    if (auto* coin = spinCoin.get()) coin->setActive(!free);
    const auto wanted = state.clickable ? game::frontend::ButtonState::Enabled : game::frontend::ButtonState::Disabled;
    // This runs every frame, so the state is changed only when it differs from the wanted one.
    if (auto* button = spinButton.get(); button && button->state() != wanted) button->ChangeButtonState(wanted);
    if (auto* tap = shortOfCoinsTap.get()) {
      // The button can be disabled for other reasons, so the balance is compared as well: one coin
      // below TurnCost puts the tap area up, exactly TurnCost does not. A running spin is
      // excluded, so tapping during it brings up no refusal.
      const bool short_ = state.shown == game::wheel::WheelButton::PaidTurn && !state.clickable &&
                          !manager->isSpinning() && game::PlayerProfile::totalCoins() < manager->TurnCost;
      if (tap->activeSelf() != short_) tap->setActive(short_);
    }
  }
};

// Turns a failure to load the wheel into a warning and a null manager, so that a bad definition
// costs the wheel and not the whole scene.
std::unique_ptr<FortuneWheelManager> makeManager(engine::World& world) {
  try {
    return std::make_unique<FortuneWheelManager>(game::wheel::loadWheelDefinition(game::wheel::defaultWheelFile()),
                                                 game::wheel::playerWheelPorts(), world.wallClock(),
                                                 engine::Random::shared());
  } catch (const std::exception& e) {
    engine::log::warning(std::string("reward wheel unavailable: ") + e.what());
    return nullptr;
  }
}

// Needs the manager in place, because the sectors are read once, here. What must turn is made a
// child of the face; what must stay still is made a child of the box.
void drawWheel(Node& box, DailyRewardWheel& window) {
  // Halo and gold rim stay still; the face turns.
  disc(box, "WheelShadow", {kWheelCentre.x, kWheelCentre.y + 10}, kWheelSize + 44, {0, 0, 0, 0.35f});
  // The rim is 34 wider than the face, so a ring of 17 shows all round it.
  disc(box, "WheelRim", kWheelCentre, kWheelSize + 34, kit::palette::goldDeep, 4.0f, colors::gold);
  Node& face = kit::placeAt(box, "Wheel", kWheelCentre, {kWheelSize, kWheelSize});
  kit::panel(face, {0.10f, 0.08f, 0.06f, 1.0f}, kWheelSize * 0.5f).setRaycastTarget(false);
  window.wheel = engine::refTo(face);
  // Without a manager there are no sectors to draw, so the window keeps the empty face and its
  // rim.
  if (!window.manager) return;

  const auto& sectors = window.manager->Sectors;
  const int count = int(sectors.size());
  // Whole degrees: 8 sectors get 45 each. With no sectors the division is avoided and the loop
  // draws nothing.
  const float width = count > 0 ? float(360 / count) : 360.0f;
  for (int i = 0; i < count; ++i) {
    // Counter-clockwise draw angles, turned into the screen's clockwise ones.
    const float centre = -float(game::wheel::sectorDrawAngle(i, count));
    const Color color = sectorColor(sectors[size_t(i)].color);
    Node& slice = kit::placeAt(face, "Sector" + std::to_string(i), {kWheelSize * 0.5f, kWheelSize * 0.5f},
                               {kWheelSize - 8, kWheelSize - 8});
    // A wedge starts at twelve o'clock, so it is turned back by half its width to sit around its
    // centre. With 8 sectors it runs from centre - 21.9 to centre + 21.9, and the missing 1.2
    // degrees show the dark face as a line between neighbours.
    slice.setLocalRotation(centre - width * 0.5f + 0.6f);
    wedge(slice, color, width - 1.2f);
    Node& shine = kit::placeAt(face, "Shine" + std::to_string(i), {kWheelSize * 0.5f, kWheelSize * 0.5f},
                               {kWheelSize * 0.62f, kWheelSize * 0.62f});
    // Same angles as the slice but 62 percent of the wheel's size, so the inner part of the sector
    // looks lighter.
    shine.setLocalRotation(centre - width * 0.5f + 0.6f);
    wedge(shine, {1, 1, 1, 0.10f}, width - 1.2f);

    Node& value =
        kit::placeAt(face, "Value" + std::to_string(i), onCircle(kWheelSize, kWheelSize * 0.34f, centre), {120, 44});
    // Turned by the sector's own angle, so the number stands upright when its sector is at the
    // top.
    value.setLocalRotation(centre);
    kit::label(value, std::to_string(sectors[size_t(i)].RewardValue), 30.0f, labelColorOn(color),
               HorizontalAlign::Center, true)
        .setRaycastTarget(false);
    // Lamps on the rim between the sectors.
    const float rim = kWheelSize + 34;
    // The radius of 243.5 is midway between the face's edge at 235 and the rim's at 252, and half
    // a width past the centre is the border to the next sector. onCircle answers within the rim's
    // square, so the square's corner is added below to get box coordinates.
    const engine::Vec2 lamp = onCircle(rim, (kWheelSize + 17) * 0.5f, centre + width * 0.5f);
    disc(box, "Lamp" + std::to_string(i), {kWheelCentre.x - rim * 0.5f + lamp.x, kWheelCentre.y - rim * 0.5f + lamp.y},
         12, {1.0f, 0.95f, 0.75f, 1.0f}, 1.5f, kit::palette::goldDeep);
  }

  // The hub, over the face but turning with it.
  disc(face, "HubRing", {kWheelSize * 0.5f, kWheelSize * 0.5f}, 96, kit::palette::goldDeep, 3.0f, colors::gold);
  disc(face, "Hub", {kWheelSize * 0.5f, kWheelSize * 0.5f}, 62, colors::gold, 2.0f, kit::palette::goldDeep);
  coinIcon(face, "HubCoin", {kWheelSize * 0.5f, kWheelSize * 0.5f}, 40);

  // The pointer at twelve o'clock: a narrow slice whose tip rests on the rim.
  const engine::Vec2 tip{kWheelCentre.x, kWheelCentre.y - kWheelSize * 0.5f + 26};
  Node& pointerEdge = kit::placeAt(box, "PointerEdge", tip, {148, 148});
  // Minus half of the 46 degree sweep centres the slice on twelve o'clock; the red one does the
  // same with 18 of 36.
  pointerEdge.setLocalRotation(-23.0f);
  wedge(pointerEdge, kit::palette::goldDeep, 46.0f);
  // Smaller, narrower and 6 higher than the gold slice, which therefore shows as an edge around
  // it.
  Node& pointer = kit::placeAt(box, "Pointer", {tip.x, tip.y - 6}, {124, 124});
  pointer.setLocalRotation(-18.0f);
  wedge(pointer, {0.92f, 0.20f, 0.16f, 1.0f}, 36.0f);
  disc(box, "PointerPin", {tip.x, tip.y - 44}, 18, colors::gold, 2.0f, kit::palette::goldDeep);
}

// Creates the parts that refresh() writes to and stores their refs in the window. Texts that
// change start empty and are filled on the next refresh.
void drawSideColumn(Node& box, DailyRewardWheel& window) {
  Node& balance = kit::place(box, "Balance", {kSideX, 120, 340, 78});
  kit::panel(balance, {0, 0, 0, 0.40f}, 39.0f, 2.0f, colors::edge).setRaycastTarget(false);
  coinIcon(balance, "Coin", {44, 39}, 46);
  window.balanceText = engine::refTo(
      kit::labelAt(balance, "Coins", {80, 0, 236, 78}, "", 36.0f, colors::gold, HorizontalAlign::Center, true));
  window.deltaText = engine::refTo(
      kit::labelAt(box, "DeltaCoins", {kSideX, 202, 340, 44}, "", 28.0f, colors::cream, HorizontalAlign::Center, true));

  auto& button = styledButton(box, "Spin", {kSideX + 20, 262, 300, 96}, "Primary", std::nullopt, "", 32.0f,
                              [&window] { window.spin(); });
  window.spinButton = engine::refTo(button);
  // Relies on styledButton naming its caption node "Label", even though the caption passed to it
  // is empty.
  window.spinCaption = engine::refTo(*button.node().findChild("Label")->getComponent<engine::ui::Text>());
  Node& coin = coinIcon(button.node(), "Coin", {96, 48}, 40);
  window.spinCoin = engine::refTo(coin);
  // Has the same rectangle as the spin button and is added after it, so that while active it takes
  // the taps which the disabled button would not answer. It starts hidden and refreshButton()
  // decides when it appears.
  Node& shortTap = tapArea(box, "SpinShortOfCoins", {kSideX + 20, 262, 300, 96}, [&window] { window.spin(); });
  shortTap.setActive(false);
  window.shortOfCoinsTap = engine::refTo(shortTap);

  Node& countdown = kit::place(box, "NextTurnTimer", {kSideX, 390, 340, 120});
  kit::panel(countdown, {1, 1, 1, 0.06f}, 24.0f).setRaycastTarget(false);
  localizedLabel(countdown, "Caption", {10, 10, 320, 40}, LKeys::NEXTFREETURN, 24.0f, colors::muted,
                 HorizontalAlign::Center, false);
  window.countdownText = engine::refTo(
      kit::labelAt(countdown, "Time", {10, 52, 320, 56}, "", 40.0f, colors::cream, HorizontalAlign::Center, true));
  // The ref is to the whole panel, so the caption and the time appear and disappear together.
  window.countdownWrapper = engine::refTo(countdown);
}

}  // namespace

void buildDailyRewardWindow(IntroParts& parts) {
  Node& box = addWindow(parts, "DailyRewardWindow", game::UIWindows::DailyRewardWindow, kBoxSize, LKeys::REWARD);
  // The component sits on the window so it runs exactly while it is open.
  Node& windowNode = *box.parent();
  auto& window = windowNode.addComponent<DailyRewardWheel>();
  // Must come before drawWheel, which reads the sectors from the manager and draws none if it is
  // null.
  window.manager = makeManager(windowNode.world());
  if (window.manager) {
    // Capturing the window by reference works because the window owns the manager that holds this
    // callback.
    window.manager->onSpinStopped = [&window](int sectorIndex) { window.showReward(sectorIndex); };
  }
  drawWheel(box, window);
  drawSideColumn(box, window);
}

}  // namespace scenes::intro
