/*
 * Checks the order in which an event calls its handlers, and what happens when a handler changes
 * the subscriber list or raises the event again while a call is under way. The handlers append to
 * local vectors captured by reference, so a test compares the whole sequence at once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Event.h"

namespace enginetest {
namespace {

using engine::Event;
using engine::EventToken;
using testing::ElementsAre;

std::string tagged(char tag, int n) {
  std::string text(1, tag);
  text += std::to_string(n);
  return text;
}

TEST(EngineEvent, CallsSubscribersInOrderUntilUnsubscribed) {
  Event<int> coinsChanged;
  std::vector<std::string> calls;
  coinsChanged.subscribe([&](int n) { calls.push_back(tagged('a', n)); });
  const EventToken b = coinsChanged.subscribe([&](int n) { calls.push_back(tagged('b', n)); });
  coinsChanged.subscribe([&](int n) { calls.push_back(tagged('c', n)); });
  coinsChanged.invoke(1);
  EXPECT_TRUE(coinsChanged.unsubscribe(b));
  EXPECT_FALSE(coinsChanged.unsubscribe(b));
  coinsChanged.invoke(2);
  EXPECT_THAT(calls, ElementsAre("a1", "b1", "c1", "a2", "c2"));
}

TEST(EngineEvent, ChangesDuringACallAreSafe) {
  Event<> changed;
  std::vector<std::string> calls;
  EventToken self;
  EventToken later;
  changed.subscribe([&] {
    calls.push_back("first");
    changed.unsubscribe(later);  // before its turn: skipped now
    changed.subscribe([&] { calls.push_back("added"); });
  });
  // The token is known only once subscribe has returned, so the handler captures self by reference
  // and reads it when it runs.
  self = changed.subscribe([&] {
    calls.push_back("self");
    changed.unsubscribe(self);
  });
  later = changed.subscribe([&] { calls.push_back("later"); });

  changed.invoke();
  EXPECT_THAT(calls, ElementsAre("first", "self"));
  calls.clear();
  changed.invoke();
  EXPECT_THAT(calls, ElementsAre("first", "added"));
}

TEST(EngineEvent, AHandlerMayRaiseTheEventAgain) {
  Event<int> countdown;
  std::vector<int> seen;
  countdown.subscribe([&](int n) {
    seen.push_back(n);
    if (n > 0) countdown.invoke(n - 1);
  });
  countdown.subscribe([&](int n) { seen.push_back(100 + n); });
  // The first handler nests invoke(1) and invoke(0) before the second handler gets a turn, giving
  // 2, 1, 0; the second then runs as the levels unwind, innermost first: 100, 101, 102.
  countdown.invoke(2);
  EXPECT_THAT(seen, ElementsAre(2, 1, 0, 100, 101, 102));
}

}  // namespace
}  // namespace enginetest
