#pragma once
// A headless offline table on the manual clock, with a view that records
// what the player would see and hear, a fresh profile store per test, and
// helpers to script the deck and wait for moments of the flow.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "match/GameScene.h"
#include "match/HeadlessTable.h"
#include "tests/support/TempFolder.h"

namespace matchtest {

struct Dialog {
  std::string title, text, button;
  std::function<void()> onClose;
};

class RecordingView : public match::MatchView {
 public:
  std::string stockText, knockCaption, lastToast, moveLine;
  bool moveLineShown = false, sortShown = false;
  bool knockShown = false, passShown = false, deckGlow = false, pileGlow = false;
  float lastToastSeconds = 0;
  std::vector<std::pair<game::AudioClips, bool>> sounds;
  std::vector<std::string> seatStatus;
  std::vector<Dialog> dialogs;
  int reloads = 0, menus = 0, turnIndicator = -2, potShown = 0;

  void setStockCountText(const std::string& text) override { stockText = text; }
  void showDeckGlow(bool shown) override { deckGlow = shown; }
  void showDiscardPileGlow(bool shown) override { pileGlow = shown; }
  void showKnockButton(bool shown, const std::string& caption) override {
    knockShown = shown;
    if (shown) knockCaption = caption;
  }
  void showPassButton(bool shown) override { passShown = shown; }
  void showSortButton(bool shown) override { sortShown = shown; }
  void showMoveLine(int, const std::string& text, float) override {
    moveLine = text;
    moveLineShown = true;
  }
  void hideMoveLine() override { moveLineShown = false; }
  void showTurnIndicator(int seat) override { turnIndicator = seat; }
  void showSeatStatus(int seat, const std::string& text, float) override {
    seatStatus.push_back(std::to_string(seat) + ":" + text);
  }
  void showToast(const std::string& text, float seconds) override {
    lastToast = text;
    lastToastSeconds = seconds;
  }
  void showMessage(const std::string& title, const std::string& text, const std::string& button,
                   std::function<void()> onClose) override {
    dialogs.push_back({title, text, button, std::move(onClose)});
  }
  void playSound(game::AudioClips clip, bool replace) override { sounds.emplace_back(clip, replace); }
  void updateBetAmount(int total, bool) override { potShown = total; }
  void reloadGameScene() override { ++reloads; }
  void returnToMainMenu() override { ++menus; }

  int soundCount(game::AudioClips clip) const;
};

class MatchFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Seats the table; it starts on the first frame.
  match::GameScene& makeTable(bool autoplay = false);
  // The deal order for scripted hands: seat 0 gets `you`, seat 1 `opponent`
  // (ten each, dealt alternately), then the upcard, then `stock` on top of
  // the stock; the rest of the pack follows.
  static std::vector<std::string> dealOrder(const std::vector<std::string>& you,
                                            const std::vector<std::string>& opponent, const std::string& upcard,
                                            const std::vector<std::string>& stock = {});
  // Starts a table whose deck is `order`.
  match::GameScene& makeScriptedTable(const std::vector<std::string>& order);

  // Subscribes to a static event for the length of the test.
  template <class Event, class Handler>
  void listen(Event& event, Handler handler) {
    engine::EventToken token = event.subscribe(std::move(handler));
    mUnsubscribe.push_back([&event, token] { event.unsubscribe(token); });
  }

  void advance(double seconds) { world.advance(seconds); }
  // Frame by frame until `done` holds; fails the test past `limit` seconds.
  double runUntil(const std::function<bool()>& done, double limit = 60.0);
  // Until the local seat may act.
  double untilMyTurn() {
    return runUntil([this] { return table->mIsMyTurn; });
  }

  rules::Card* handCard(int seat, const std::string& cardStr) const;
  rules::Card* upcard() const { return table->mDiscardPile.empty() ? nullptr : table->mDiscardPile.back(); }
  std::vector<std::string> handStrings(int seat) const;
  // The hand container's cards, in child order.
  std::vector<rules::Card*> containerOrder() const;

  engine::World world{engine::ClockMode::Manual};
  RecordingView view;
  match::GameScene* table = nullptr;
  std::unique_ptr<testsupport::TempFolder> folder;
  std::unique_ptr<engine::KeyValueStore> store;
  std::vector<std::function<void()>> mUnsubscribe;
};

}  // namespace matchtest
