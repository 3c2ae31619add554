/*
 * Sends pointer presses and state changes to a styled button and checks its colour, scale, sound
 * and clicks. The fixture builds a button with a label and an icon, logs clicks from both the
 * event and the action in one list, and waits until the button has grown into view. Expected looks
 * are read from the current style entry. Since a click follows its release with a delay, a test
 * has to advance time before it reads the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/ui/StyleColor.h"
#include "frontend/ui/UIButton.h"
#include "frontend/ui/UITag.h"

namespace {

using namespace game::frontend;

// Alpha counts here as well, and each channel may be off by less than 0.01, about two steps out of
// 255.
bool near(engine::Color a, engine::Color b) {
  return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f &&
         std::abs(a.a - b.a) < 0.01f;
}

class Buttons : public frontendtest::UiFixture {
 protected:
  Buttons() {
    sound = &addSoundManager();
    engine::Node& node = engine::ui::createUiNode(canvas, "Button", {300.0f, 60.0f});
    node.addComponent<engine::ui::Image>();
    button = &node.addComponent<UIButton>(game::config::GameSkinData::styles().button("Primary"));
    label = &engine::ui::createUiNode(node, "Label", {300.0f, 60.0f}).addComponent<engine::ui::Text>();
    // The label and icon lie over the button; as raycast targets they could catch the pointer in
    // its place.
    label->setRaycastTarget(false);
    icon = &engine::ui::createUiNode(node, "Icon", {40.0f, 40.0f}).addComponent<engine::ui::Image>();
    icon->setRaycastTarget(false);
    // Both outlets write to the same list, so their order can be checked: the event comes before
    // the action.
    button->onButtonPress.subscribe([this] { clicks.push_back("press"); });
    button->onButtonPressAction = [this] { clicks.push_back("action"); };
    world.advance(0.6);  // started and grown into view
  }

  const game::config::UIButtonStyleEntry& entry() const { return *button->style->currentStyle(); }
  // The button is created without a position and sits in the middle of a 1280 by 720 canvas.
  engine::Vec2 centre() const { return {640.0f, 360.0f}; }
  bool tapSounding() const { return sound->sfxSource()->isPlaying(); }

  game::audio::SoundManager* sound = nullptr;
  UIButton* button = nullptr;
  engine::ui::Text* label = nullptr;
  engine::ui::Image* icon = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(Buttons, TakesItsLookFromTheStyle) {
  // The style's height replaces the 60 the node was made with, while the width of 300 is kept.
  EXPECT_FLOAT_EQ(button->myRect()->size().y, float(entry().buttonHeight));
  EXPECT_FLOAT_EQ(button->myRect()->size().x, 300.0f);
  EXPECT_TRUE(near(button->buttonSprite()->color(), toEngineColor(entry().normalColor)));
  EXPECT_GT(button->buttonSprite()->cornerRadius(), 0.0f) << "the \"rounded\" sprite";

  button->ChangeButtonState(ButtonState::Disabled);
  EXPECT_TRUE(near(button->buttonSprite()->color(), toEngineColor(entry().disabledColor)));
  EXPECT_FLOAT_EQ(label->opacity(), 0.5f);
  EXPECT_FLOAT_EQ(icon->opacity(), 0.5f);
  // The icon was dimmed to 0.5 with the button. Once it is tagged and set back to 1, applying the
  // disabled look again must pass it by.
  icon->node().addComponent<UITag>(std::string(kNonButtonChildTag));
  icon->setOpacity(1.0f);
  button->UpdateButtonState();
  EXPECT_FLOAT_EQ(icon->opacity(), 1.0f) << "a tagged picture keeps its look";
  button->ChangeButtonState(ButtonState::Enabled);
  EXPECT_FLOAT_EQ(label->opacity(), 1.0f);
}

TEST_F(Buttons, AppearsByGrowingAfterATenthOfASecond) {
  button->node().setActive(false);
  button->node().setActive(true);
  // Only the height grows; the width is at full scale from the start.
  EXPECT_FLOAT_EQ(button->node().localScale().y, 0.0f);
  EXPECT_FLOAT_EQ(button->node().localScale().x, 1.0f);
  // Still inside the wait of 0.1 s, so nothing has moved; the next step reaches 0.5 s, when the
  // growth is complete.
  world.advance(0.08);
  EXPECT_FLOAT_EQ(button->node().localScale().y, 0.0f);
  world.advance(0.42);
  EXPECT_FLOAT_EQ(button->node().localScale().y, 1.0f);
}

TEST_F(Buttons, PressShrinksTintsSoundsAndClicksTwoTenthsAfterRelease) {
  input.pointerDown(centre());
  // The sound belongs to the press and is heard before any release or click.
  EXPECT_TRUE(tapSounding());
  world.advance(0.2);
  EXPECT_NEAR(button->node().localScale().x, button->SCALETO.x, 1e-3);
  EXPECT_TRUE(near(button->buttonSprite()->color(), toEngineColor(entry().pressedColor)));
  input.pointerUp(centre());
  // The two steps enclose the delay: no click at 0.19 s, both entries at 0.21 s, and by then size
  // and colour are back to normal.
  world.advance(0.19);
  EXPECT_TRUE(clicks.empty());
  world.advance(0.02);
  EXPECT_EQ(clicks, (std::vector<std::string>{"press", "action"}));
  EXPECT_NEAR(button->node().localScale().x, 1.0f, 1e-3);
  EXPECT_TRUE(near(button->buttonSprite()->color(), toEngineColor(entry().normalColor)));
}

TEST_F(Buttons, NoClickWhenDisabledReleasedOutsideOrBlockedByAGroup) {
  struct Case {
    const char* what;
    bool disabled;
    bool releaseOutside;
    bool groupBlocks;
    bool animatesAndSounds;
  };
  // A press that is released outside was accepted, so it animates and sounds and only the click is
  // missing. The other two are refused at the press and show no reaction at all.
  for (const Case& c : {Case{"disabled", true, false, false, false}, Case{"released outside", false, true, false, true},
                        Case{"group not interactable", false, false, true, false}}) {
    SCOPED_TRACE(c.what);
    // Otherwise the tap of the case before could still be playing and be taken for this one's.
    sound->StopAllSFX();
    button->ChangeButtonState(c.disabled ? ButtonState::Disabled : ButtonState::Enabled);
    // The canvas outlives each pass, so the group added in the first one is found and used again.
    auto& group = canvas.getComponent<engine::ui::CanvasGroup>() != nullptr
                      ? *canvas.getComponent<engine::ui::CanvasGroup>()
                      : canvas.addComponent<engine::ui::CanvasGroup>();
    group.setInteractable(!c.groupBlocks);
    // Read after the state change, so a disabled button is compared with its disabled colour.
    const engine::Color before = button->buttonSprite()->color();
    input.pointerDown(centre());
    EXPECT_EQ(tapSounding(), c.animatesAndSounds);
    world.advance(0.1);
    EXPECT_EQ(button->node().localScale().x < 1.0f, c.animatesAndSounds);
    if (!c.animatesAndSounds) {
      EXPECT_EQ(button->buttonSprite()->color(), before);
    }
    const engine::Vec2 outside{20.0f, 20.0f};
    input.pointerMove(c.releaseOutside ? outside : centre());
    input.pointerUp(c.releaseOutside ? outside : centre());
    // Well past the 0.2 s click delay, so an empty log means no click, not a late one.
    world.advance(1.0);
    EXPECT_TRUE(clicks.empty());
    group.setInteractable(true);
  }
}

TEST_F(Buttons, WithoutAStyleEntryTheSceneLookStays) {
  // A style that exists but has no entries, so there is no look to apply.
  const game::config::UIButtonStyle empty{"Empty", {}};
  engine::Node& node = engine::ui::createUiNode(canvas, "Plain", {200.0f, 50.0f});
  auto& image = node.addComponent<engine::ui::Image>();
  image.setColor({0.2f, 0.4f, 0.6f, 1.0f});
  auto& plain = node.addComponent<UIButton>(&empty);
  world.advance(0.6);
  // Compared exactly, because a colour that nobody has written must be the very same value; the
  // height of 50 is likewise left alone.
  EXPECT_EQ(image.color(), (engine::Color{0.2f, 0.4f, 0.6f, 1.0f}));
  EXPECT_FLOAT_EQ(plain.myRect()->size().y, 50.0f);
}

}  // namespace
