/*
 * Drives the dialog box in simulated time and checks both its widgets and the answers its handlers
 * receive. Dialogs, loading overlays and toasts are opened through static calls that work on one
 * shared box, which the fixture creates and runs for a frame before each test. Handlers append
 * pairs of response and didCancel to a vector, so a missing, doubled or wrong answer shows up.
 * Time is advanced to just before and just after a deadline, because a closing dialog fades before
 * most answers are given.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "UiFixture.h"
#include "engine/platform/Reachability.h"
#include "frontend/ui/DialogBox.h"
#include "frontend/ui/TextCase.h"
#include "frontend/ui/UIController.h"
#include "localization/LKeys.h"

namespace {

using game::Game;
using namespace game::frontend;

using Answers = std::vector<std::pair<bool, bool>>;

class Dialogs : public frontendtest::UiFixture {
 protected:
  // The box member is initialised before this body runs, so the frame already includes it.
  Dialogs() { world.advanceFrames(1); }

  // Dereferences without a check: messageBox() is null when no dialog could be built, so a test of
  // that case has to ask messageBox() itself.
  Dialog& dialog() { return *DialogBox::messageBox(); }
  // The handler keeps a reference to the vector, which therefore has to live for as long as the
  // handler can be called.
  Dialog::Handler record(Answers& answers) {
    return [&answers](bool response, bool didCancel) { answers.emplace_back(response, didCancel); };
  }

  DialogBox& box = DialogBox::create(world.scenes().activeScene());
};

TEST_F(Dialogs, ASecondDialogWhileOneIsUpIsDroppedWithItsHandler) {
  Answers first, second;
  DialogBox::Show("Partie terminée", "First", "OK", record(first));
  // Nothing is queued: this text never replaces the first, and the handler stays silent even after
  // the first dialog has closed.
  DialogBox::Show("Other", "Second", "OK", record(second));
  EXPECT_TRUE(DialogBox::showingDialog());
  // The title is put in capitals, accented letters included, while the body stays as written.
  EXPECT_EQ(dialog().title->text(), "PARTIE TERMINÉE");
  EXPECT_EQ(dialog().body->text(), "First");
  EXPECT_TRUE(dialog().okButton->node().activeSelf());
  EXPECT_FALSE(dialog().yesButton->node().activeSelf());

  world.advance(0.5);
  dialog().OnOk();
  world.advance(0.5);
  EXPECT_EQ(first, (Answers{{true, false}}));
  EXPECT_TRUE(second.empty());
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_FALSE(dialog().dialogScreen->activeSelf());
}

// Only Yes can skip the delay; No waits for the fade even when the flag is set. The cases share
// one box, so each must end with the dialog closed, or the next Show would be dropped.
TEST_F(Dialogs, AnswersArriveAfterTheFadeUnlessYesSkipsTheDelay) {
  struct Case {
    const char* what;
    bool skip;
    bool yes;
    bool atOnce;
  };
  for (const Case& c : {Case{"yes, skipping the delay", true, true, true}, Case{"yes", false, true, false},
                        Case{"no, skipping the delay", true, false, false}, Case{"no", false, false, false}}) {
    SCOPED_TRACE(c.what);
    Answers answers;
    DialogBox::Show("Quit", "Leave the table?", "Yes", "No", record(answers), false, false, c.skip);
    world.advance(0.5);
    c.yes ? dialog().OnYes() : dialog().OnNo();
    c.yes ? dialog().OnYes() : dialog().OnNo();  // a second tap changes nothing
    EXPECT_EQ(answers.size(), c.atOnce ? 1u : 0u);
    // The two steps add up to 0.5 s: a delayed answer is still missing at 0.45 s and there at 0.5
    // s. An answer given at once must not be repeated when the fade ends.
    world.advance(0.45);
    EXPECT_EQ(answers.size(), c.atOnce ? 1u : 0u);
    world.advance(0.05);
    EXPECT_EQ(answers, (Answers{{c.yes, false}}));
    EXPECT_FALSE(DialogBox::showingDialog());
  }
}

TEST_F(Dialogs, CancellingAndAutoClosing) {
  Answers answers;
  DialogBox::Show("Alert", "Body", "Yes", "No", record(answers), false, true, false);
  EXPECT_TRUE(dialog().cancelButton->activeSelf());
  DialogBox::CloseDialogWithCancelCallback();
  EXPECT_EQ(answers, (Answers{{false, true}})) << "told at once";
  EXPECT_TRUE(DialogBox::showingDialog()) << "still fading out";
  world.advance(0.5);
  EXPECT_FALSE(DialogBox::showingDialog());

  DialogBox::Show("Alert", "Forced", "OK", record(answers));
  // Unlike the cancel above, this closes within the call, without a fade, and the handler gets its
  // second entry.
  DialogBox::ForceCloseDialogWithCancelCallback();
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_EQ(answers.size(), 2u);

  // An auto-closing dialog has no button and goes by itself after 2 s, unanswered.
  DialogBox::Show("Saved", "Body", "OK", record(answers), false, true);
  EXPECT_FALSE(dialog().okButton->node().activeSelf());
  world.advance(1.9);
  EXPECT_TRUE(DialogBox::showingDialog());
  // 1.9 s and 0.2 s make 2.1 s, just past the limit.
  world.advance(0.2);
  EXPECT_FALSE(DialogBox::showingDialog());
  // With no dialog up there is nobody left to tell, so the count stays at the two cancels from
  // before.
  DialogBox::ForceCloseDialogWithCancelCallback();
  EXPECT_EQ(answers.size(), 2u);
}

TEST_F(Dialogs, ALoadingOverlayShownAgainOnlyChangesItsText) {
  int cancelled = 0;
  DialogBox::ShowLoadingScreen("Connecting", true, [&] { ++cancelled; });
  world.advance(0.25);
  // Read part way through the fade-in, so a fade started afresh by the second call would show as a
  // different alpha.
  const float alpha = dialog().loadingScreenCanvasGroup->alpha();
  DialogBox::ShowLoadingScreen("Still connecting", false, nullptr, false, true);
  EXPECT_EQ(dialog().loadingText->text(), "Still connecting");
  // The second call passed false and no action, yet the overlay keeps the permission it was first
  // shown with.
  EXPECT_TRUE(dialog().canCancelLoadingScreen);
  EXPECT_TRUE(dialog().loadingWheel->activeSelf());
  EXPECT_FLOAT_EQ(dialog().loadingScreenCanvasGroup->alpha(), alpha) << "the fade goes on";

  // A dialog replaces the overlay.
  Answers answers;
  DialogBox::Show("Alert", "Body", "Yes", "No", record(answers), false, false, false);
  // Checked without advancing time: the overlay goes within the Show call and does not fade.
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  EXPECT_FALSE(dialog().loadingScreen->activeSelf());
  EXPECT_TRUE(DialogBox::showingDialog());
}

TEST_F(Dialogs, TheBackKeyCancelsOnlyACancellableOverlayAndItsActionFollowsHalfASecondLater) {
  for (bool cancellable : {false, true}) {
    SCOPED_TRACE(cancellable ? "cancellable" : "not cancellable");
    int cancelled = 0;
    DialogBox::ShowLoadingScreen("Finding a table", cancellable, [&] { ++cancelled; });
    world.advance(0.5);
    pressBack();
    world.advanceFrames(1);
    // A cancelled overlay stops counting as shown at once, though its node stays active until the
    // fade is over.
    EXPECT_EQ(DialogBox::showingLoadingScreen(), !cancellable);
    world.advance(0.45);
    EXPECT_EQ(cancelled, 0);
    world.advance(0.1);
    EXPECT_EQ(cancelled, cancellable ? 1 : 0);
    EXPECT_EQ(dialog().loadingScreen->activeSelf(), !cancellable);
    pressBack();
    world.advance(1.0);
    EXPECT_EQ(cancelled, cancellable ? 1 : 0) << "the action runs once and is forgotten";
    // Needed after the pass that cannot be cancelled. If its overlay stayed up, the next
    // ShowLoadingScreen would only change the text and the second pass would not be cancellable
    // either.
    DialogBox::HideLoadingScreen();
    world.advance(0.5);
  }
}

TEST_F(Dialogs, AToastShownAgainStaysForItsFullTimeFromTheSecondCall) {
  DialogBox::ShowToastMessage("Coins added", 2.0f);
  world.advance(1.5);
  DialogBox::ShowToastMessage("More coins", 2.0f);
  EXPECT_EQ(dialog().toastText->text(), "More coins");
  world.advance(1.9);  // 3.4 s: the first toast would be long gone
  EXPECT_TRUE(dialog().showingToast());
  // Full alpha shows that the second call prolonged the toast and did not let it begin fading at 2
  // s.
  EXPECT_FLOAT_EQ(dialog().toastScreenCanvasGroup->alpha(), 1.0f);
  world.advance(0.65);  // hidden at 3.5 s, faded out by 4.0 s
  EXPECT_FALSE(dialog().showingToast());
}

TEST_F(Dialogs, WithoutABoxOrAUsableTemplateNothingShows) {
  // Set after the box has already run a frame and still used, so the dialog is built on demand.
  // The node it returns has no Dialog on it, which makes the template unusable.
  box.dialogTemplate = [](engine::Node& parent) { return &parent.createChild("NotADialog"); };
  Answers answers;
  DialogBox::Show("Alert", "Body", "OK", record(answers));
  EXPECT_EQ(DialogBox::messageBox(), nullptr);
  EXPECT_FALSE(box.dialogTemplate) << "the template is forgotten";
  EXPECT_FALSE(DialogBox::showingDialog());
  box.node().destroy();
  // The shared pointer is checked only after a frame has passed since destroy().
  world.advanceFrames(1);
  EXPECT_EQ(DialogBox::mInst, nullptr);
  // With no box these calls do nothing, and even the flag that skips the delay brings no answer.
  DialogBox::Show("Alert", "Body", "Yes", "No", record(answers), false, false, true);
  DialogBox::ShowToastMessage("Hello", 1.0f);
  EXPECT_TRUE(answers.empty());
}

TEST_F(Dialogs, NoConnectionShowsTheLocalizedDialogAndRunsTheCallbackWhenAnswered) {
  engine::FakeReachability offline(false);
  Game::setReachability(&offline);
  auto& controller = world.createNode("Controller").addComponent<UIController>();
  world.advanceFrames(1);
  int told = 0;
  EXPECT_FALSE(controller.CheckIfConnectedToInternet(true, [&] { ++told; }));
  EXPECT_EQ(dialog().title->text(), game::frontend::toUpperCase(Game::GetLocTxt(localization::LKeys::NONET)));
  EXPECT_EQ(dialog().body->text(), Game::GetLocTxt(localization::LKeys::CHECKCONNECTION));
  EXPECT_EQ(dialog().okButtonText->text(), Game::GetLocTxt(localization::LKeys::OK));

  // Through the real button: a press, a release over it, the click 0.2 s later.
  world.advance(1.0);
  const engine::Vec2 ok = dialog().okButton->myRect()->designBounds().center();
  input.pointerDown(ok);
  input.pointerUp(ok);
  // The click takes 0.2 s and the fade 0.5 s, so the callback is due at 0.7 s, inside this step.
  world.advance(0.75);
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(DialogBox::showingDialog());
  // The fake lives on this test's stack, so the pointer to it must be withdrawn before the test
  // returns.
  Game::setReachability(nullptr);
}

}  // namespace
