/*
 * Builds the standard dialog as a tree of nodes and stores references to its parts in the Dialog
 * component. One root holds three full-size layers, for the message, the loading overlay and the
 * toast, each with its own CanvasGroup so that it can fade alone. Small helpers place nodes and
 * add shapes, labels and buttons, with looks taken from the skin's style library. The Dialog is
 * added first, since the layer builders fill it in, and everything is hidden at the end.
 */
#include "frontend/ui/DialogView.h"

#include <string>
#include <string_view>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/config/GameSkins.h"
#include "frontend/ui/Dialog.h"
#include "frontend/ui/PanelImage.h"
#include "frontend/ui/StyleColor.h"
#include "frontend/ui/UIButton.h"
#include "frontend/ui/UIImage.h"
#include "frontend/ui/UIText.h"

namespace game::frontend {

namespace {

using engine::Node;
using engine::Vec2;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;

constexpr Vec2 kPanelSize{720.0f, 400.0f};
constexpr float kPanelRadius = 28.0f;
// Measured to the buttons' centres: at 72 high they span 40 to 112 units above the panel's bottom
// edge.
constexpr float kButtonRowFromBottom = 76.0f;
constexpr Vec2 kToastSize{720.0f, 72.0f};
constexpr float kToastFromBottom = 56.0f;
constexpr float kWheelSize = 88.0f;

const config::StyleLibrary& styles() { return config::GameSkinData::styles(); }

// The four numbers are insets from the parent's edges; negative ones make the node larger than its
// parent.
Node& stretched(Node& parent, std::string name, float left = 0, float top = 0, float right = 0, float bottom = 0) {
  Node& node = parent.createChild(std::move(name));
  engine::ui::rectOf(node).stretch(left, top, right, bottom);
  return node;
}

// Anchors run from 0 at the top to 1 at the bottom and positions grow downwards, so a node tied to
// the bottom edge needs a negative y to move up into its parent.
Node& placed(Node& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
  Node& node = parent.createChild(std::move(name));
  RectTransform& rect = engine::ui::rectOf(node);
  rect.setAnchor(anchor);
  rect.setPivot(pivot);
  rect.setSizeDelta(size);
  rect.setAnchoredPosition(position);
  return node;
}

// The colour and radius are starting values: where a style component is added to the same node
// afterwards, the style may replace them.
Image& shape(Node& node, engine::Color color, float radius, bool blocksPointer) {
  Image& image = node.addComponent<PanelImage>();
  image.setColor(color);
  image.setCornerRadius(radius);
  image.setRaycastTarget(blocksPointer);
  return image;
}

Text& label(Node& node, const char* textStyle, engine::ui::Text** out = nullptr) {
  Text& text = node.addComponent<Text>();
  text.setAlignment(engine::render::HorizontalAlign::Center, engine::render::VerticalAlign::Middle);
  // Text lets the pointer through, so a press on a caption reaches the button's own shape.
  text.setRaycastTarget(false);
  node.addComponent<UIText>(styles().text(textStyle));
  if (out != nullptr) *out = &text;
  return text;
}

// A soft shadow: a few faint rounded layers, each a little larger and lower.
void softShadow(Node& parent, float radius) {
  for (int layer = 1; layer <= 3; ++layer) {
    const float grow = 4.0f * float(layer);
    // The first layer grows by 4, giving a top inset of 2 and a bottom inset of -14: it starts
    // below the parent's top edge and reaches 14 under its bottom. The third grows by 12, giving
    // -6 and -22.
    Node& node = stretched(parent, "Shadow" + std::to_string(layer), -grow, -grow + 6.0f, -grow, -grow - 10.0f);
    shape(node, {0.0f, 0.0f, 0.0f, 0.12f}, radius + grow, false);
  }
}

Node& backdrop(Node& layer) {
  Node& node = stretched(layer, "Backdrop");
  // Blocks the pointer, so presses beside the panel don't reach the screen underneath.
  shape(node, {0.0f, 0.0f, 0.0f, 0.6f}, 0.0f, true);
  node.addComponent<UIImage>(styles().image("Overlay"));
  return node;
}

// Plain pointers for use while building; the nodes own both components, and the Dialog keeps
// references instead.
struct MadeButton {
  UIButton* button;
  Text* caption;
};

// Captions take the Button style; on the darker Secondary fill they are white
// in the same size and weight, so they stay readable.
MadeButton button(Node& parent, std::string name, const char* buttonStyle, Vec2 anchor, Vec2 pivot, Vec2 position,
                  float width) {
  Node& node = placed(parent, std::move(name), anchor, pivot, position, {width, 72.0f});
  shape(node, {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, true);
  auto& made = node.addComponent<UIButton>(styles().button(buttonStyle));
  Node& captionNode = stretched(node, "Label", 12.0f, 0.0f, 12.0f, 0.0f);
  Text* caption = nullptr;
  // This branch adds no UIText, because that would bring the Button style's colour too. Only the
  // font and size are copied, once, and a missing style or entry leaves the text's defaults.
  if (std::string_view(buttonStyle) == "Secondary") {
    caption = &captionNode.addComponent<Text>();
    caption->setAlignment(engine::render::HorizontalAlign::Center, engine::render::VerticalAlign::Middle);
    caption->setRaycastTarget(false);
    const config::UITextStyle* style = styles().text("Button");
    if (const config::UITextStyleEntry* entry = style != nullptr ? style->currentStyle() : nullptr) {
      applyFont(*caption, *entry);
      caption->setFontSize(entry->fontSize);
    }
  } else {
    caption = &label(captionNode, "Button");
  }
  caption->setWrap(false);
  return {&made, caption};
}

void buildMessageLayer(Node& root, Dialog& dialog) {
  Node& layer = stretched(root, "DialogScreen");
  dialog.dialogScreen = engine::refTo(layer);
  dialog.dialogScreenCanvasGroup = engine::refTo(layer.addComponent<engine::ui::CanvasGroup>());
  backdrop(layer);

  Node& panel = placed(layer, "DialogPanel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, kPanelSize);
  dialog.dialogPanel = engine::refTo(panel);
  dialog.dialogPanelAnimator = engine::refTo(panel.addComponent<DialogAnimator>());
  softShadow(panel, kPanelRadius);
  Node& surface = stretched(panel, "Surface");
  Image& surfaceImage = shape(surface, {0.06f, 0.16f, 0.11f, 1.0f}, kPanelRadius, true);
  surfaceImage.setOutline(2.0f, {1.0f, 1.0f, 1.0f, 0.1f});
  // Opaque whatever the skin's alpha: the menu's title must not show through
  // the message.
  auto& surfaceStyle = surface.addComponent<UIImage>(styles().image("Panel"));
  surfaceStyle.opaque = true;
  // Applied by hand because opaque was set after the component was added with its style. The
  // radius is set again afterwards, so the surface keeps the corners that the shadow was built
  // around.
  surfaceStyle.applyStyle();
  surfaceImage.setCornerRadius(kPanelRadius);

  Node& titleNode = placed(panel, "Title", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 30.0f}, {kPanelSize.x - 64.0f, 60.0f});
  Text& title = label(titleNode, "Title");
  title.setWrap(false);
  dialog.title = engine::refTo(title);
  Node& divider = placed(panel, "Divider", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 100.0f}, {kPanelSize.x - 120.0f, 2.0f});
  shape(divider, {1.0f, 1.0f, 1.0f, 0.12f}, 1.0f, false);
  // The title ends at 90, the divider lies at 100 to 102, and the body runs from 114 to 260 of the
  // panel's 400, which leaves 28 free above the buttons.
  Node& bodyNode = stretched(panel, "Body", 48.0f, 114.0f, 48.0f, 140.0f);
  dialog.body = engine::refTo(label(bodyNode, "Body"));

  const Vec2 bottom{0.5f, 1.0f};
  const Vec2 centre{0.5f, 0.5f};
  // OK shares the row with the other two and overlaps both, so it can't be shown together with
  // them. No spans -280 to -20 and Yes 20 to 280 from the middle, a gap of 40.
  MadeButton ok = button(panel, "OkButton", "Primary", bottom, centre, {0.0f, -kButtonRowFromBottom}, 300.0f);
  MadeButton no = button(panel, "NoButton", "Secondary", bottom, centre, {-150.0f, -kButtonRowFromBottom}, 260.0f);
  MadeButton yes = button(panel, "YesButton", "Primary", bottom, centre, {150.0f, -kButtonRowFromBottom}, 260.0f);
  dialog.okButton = engine::refTo(*ok.button);
  dialog.okButtonText = engine::refTo(*ok.caption);
  dialog.noButton = engine::refTo(*no.button);
  dialog.noButtonText = engine::refTo(*no.caption);
  dialog.yesButton = engine::refTo(*yes.button);
  dialog.yesButtonText = engine::refTo(*yes.caption);
  // These handlers hold a plain reference to the Dialog, so it has to live as long as the buttons,
  // which sit below its own node.
  ok.button->onButtonPressAction = [&dialog] { dialog.OnOk(); };
  yes.button->onButtonPressAction = [&dialog] { dialog.OnYes(); };
  no.button->onButtonPressAction = [&dialog] { dialog.OnNo(); };

  // Centred 8 units inside the top right corner, so it hangs over the panel: 24 past the right
  // edge and 28 above the top.
  MadeButton cancel = button(panel, "CancelButton", "Round", {1.0f, 0.0f}, centre, {-8.0f, 8.0f}, 64.0f);
  cancel.caption->setText("\xC3\x97");  // the multiplication sign, drawn as a close cross
  cancel.button->onButtonPressAction = [&dialog] { dialog.CloseWithCancelCallback(); };
  dialog.cancelButton = engine::refTo(cancel.button->node());
}

void buildLoadingLayer(Node& root, Dialog& dialog) {
  Node& layer = stretched(root, "LoadingScreen");
  dialog.loadingScreen = engine::refTo(layer);
  dialog.loadingScreenCanvasGroup = engine::refTo(layer.addComponent<engine::ui::CanvasGroup>());
  backdrop(layer);

  // Centred 40 above the middle, the wheel ends 4 below it; the status text starts at 30, so the
  // two never touch.
  Node& wheel = placed(layer, "LoadingWheel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -40.0f}, {kWheelSize, kWheelSize});
  dialog.loadingWheel = engine::refTo(wheel);
  Node& track = stretched(wheel, "Track");
  Image& trackRing = shape(track, {1.0f, 1.0f, 1.0f, 0.16f}, 0.0f, false);
  trackRing.setFillMethod(engine::ui::FillMethod::Radial);
  trackRing.setRingThickness(9.0f);
  Node& spinner = stretched(wheel, "Spinner");
  // The arc takes the Primary button's normal colour as it is at build time, or a fixed amber when
  // the skin has no such style or entry.
  const config::UIButtonStyle* accent = styles().button("Primary");
  const config::UIButtonStyleEntry* accentEntry = accent != nullptr ? accent->currentStyle() : nullptr;
  Image& ring =
      shape(spinner,
            accentEntry != nullptr ? toEngineColor(accentEntry->normalColor) : engine::Color{1.0f, 0.75f, 0.25f, 1.0f},
            0.0f, false);
  ring.setFillMethod(engine::ui::FillMethod::Radial);
  // An arc of about 101 degrees, 0.28 of the circle; a full ring would not be seen to turn.
  ring.setFillAmount(0.28f);
  ring.setRingThickness(9.0f);
  // The animator sits on the spinner rather than the wheel, so the track stays still, while
  // switching the wheel node off hides both.
  dialog.loadingWheelAnimator = engine::refTo(spinner.addComponent<DialogAnimator>());

  Node& status = placed(layer, "Status", {0.5f, 0.5f}, {0.5f, 0.0f}, {0.0f, 30.0f}, {900.0f, 90.0f});
  dialog.loadingText = engine::refTo(label(status, "Body"));

  MadeButton cancel =
      button(layer, "CancelLoadingButton", "Secondary", {0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, -90.0f}, 240.0f);
  cancel.caption->setText("\xC3\x97");
  dialog.cancelLoadingButton = engine::refTo(cancel.button->node());
}

void buildToastLayer(Node& root, Dialog& dialog) {
  Node& layer = stretched(root, "ToastScreen");
  auto& group = layer.addComponent<engine::ui::CanvasGroup>();
  group.setBlocksRaycasts(false);  // a toast never stands in the player's way
  dialog.toastScreen = engine::refTo(layer);
  dialog.toastScreenCanvasGroup = engine::refTo(group);
  Node& pill = placed(layer, "Pill", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -kToastFromBottom}, kToastSize);
  softShadow(pill, kToastSize.y * 0.5f);
  // A radius of half the height, 36 of 72, makes the ends full half circles.
  shape(stretched(pill, "Surface"), {0.05f, 0.05f, 0.05f, 0.86f}, kToastSize.y * 0.5f, false);
  Node& textNode = stretched(pill, "Text", 28.0f, 6.0f, 28.0f, 6.0f);
  dialog.toastText = engine::refTo(label(textNode, "Body"));
  // The toast is switched off here because HideAll covers only the message dialog, its buttons and
  // the overlay.
  layer.setActive(false);
}

}  // namespace

Node& buildDialogView(Node& parent) {
  Node& root = stretched(parent, "Dialog");
  auto& dialog = root.addComponent<Dialog>();
  buildMessageLayer(root, dialog);
  buildLoadingLayer(root, dialog);
  buildToastLayer(root, dialog);
  // Has to come after the layer builders, since it works on the parts they have stored in the
  // Dialog.
  dialog.HideAll();
  return root;
}

}  // namespace game::frontend
