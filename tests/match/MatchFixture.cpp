/*
 * Gives each match test its own headless table, driven frame by frame on a manual clock. Before
 * the test, the game services are reset and the preferences pointed at a store in a fresh
 * temporary folder; afterwards the same links are undone in an order that leaves no dangling
 * pointer. A test first builds a table, plain or with a scripted deck, and the other helpers then
 * read or wait on that one shared pointer, so they must not be called earlier.
 */
#include "MatchFixture.h"

#include "tests/match/DealOrder.h"

#include <unistd.h>

#include "engine/core/Random.h"
#include "services/Game.h"
#include "services/GameConsts.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"

namespace matchtest {

int RecordingView::soundCount(game::AudioClips clip) const {
  return int(std::count_if(sounds.begin(), sounds.end(), [clip](auto& s) { return s.first == clip; }));
}

void MatchFixture::SetUp() {
  folder = std::make_unique<testsupport::TempFolder>("match");
  store = std::make_unique<engine::KeyValueStore>(engine::KeyValueStore::inFolder(folder->path()));
  game::PlayerPreference::setStore(store.get());
  game::ServiceHooks::reset();
  game::PlayerProfile::reset();
  game::GameConsts::reset();
  game::Game::reset();
  game::PlayerPreference::SetupGamePreferenceOnFirstLaunch();
  // A fixed seed makes draws from the shared generator repeat from run to run, whichever tests ran
  // before.
  engine::Random::shared().seed(7);
}

// Handlers go first, since they may capture locals of the finished test. The preferences then let
// go of the raw store pointer before the store is destroyed, and the store goes before the folder
// it was opened in.
void MatchFixture::TearDown() {
  for (auto& unsubscribe : mUnsubscribe) unsubscribe();
  game::PlayerPreference::setStore(nullptr);
  game::ServiceHooks::reset();
  game::PlayerProfile::reset();
  game::GameConsts::reset();
  store.reset();
  folder.reset();
}

match::GameScene& MatchFixture::makeTable(bool autoplay) {
  match::GameSceneRefs refs;
  refs.view = &view;
  refs.autoplay = autoplay;
  refs.deckSeed = 11;
  table = &match::buildHeadlessTable(world.createNode("Table"), std::move(refs));
  return *table;
}

std::vector<std::string> MatchFixture::dealOrder(const std::vector<std::string>& you,
                                                 const std::vector<std::string>& opponent, const std::string& upcard,
                                                 const std::vector<std::string>& stock) {
  const std::vector<std::string> order = gametest::dealOrder(you, opponent, upcard, stock);
  EXPECT_EQ(order.size(), 52u) << "a scripted card is named twice";
  return order;
}

match::GameScene& MatchFixture::makeScriptedTable(const std::vector<std::string>& order) {
  makeTable();
  world.advanceFrames(1);  // start: the seats and a shuffled deck
  // Has to come after the start frame, because starting the table brings in a shuffled deck of its
  // own.
  table->mCardsDeck.setDeck(order);
  return *table;
}

// Tests the condition before advancing, so a condition that already holds costs no frame and
// returns 0. Running past the limit records a failure without throwing, so the calling test
// carries on with its next line.
double MatchFixture::runUntil(const std::function<bool()>& done, double limit) {
  double waited = 0;
  while (!done()) {
    if (waited > limit) {
      ADD_FAILURE() << "not reached within " << limit << " s";
      return waited;
    }
    world.advanceFrames(1);
    waited += engine::kFrameSeconds;
  }
  return waited;
}

rules::Card* MatchFixture::handCard(int seat, const std::string& cardStr) const {
  return table->mPlayers[size_t(seat)].getCard(cardStr);
}

std::vector<std::string> MatchFixture::handStrings(int seat) const {
  return rules::cardStrings(table->mPlayers[size_t(seat)].mCards);
}

std::vector<rules::Card*> MatchFixture::containerOrder() const {
  std::vector<rules::Card*> order;
  engine::Node* hand = table->refs().mPlayerCardTarget;
  // Walking the container's children, not the hand's own list, is what yields the visual order; a
  // child that belongs to no card of seat 0 is skipped.
  for (engine::Node* child : hand->children())
    for (rules::Card* card : table->mPlayers[0].mCards)
      if (table->nodeOf(card) == child) order.push_back(card);
  return order;
}

}  // namespace matchtest
