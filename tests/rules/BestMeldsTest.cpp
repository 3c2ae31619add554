// The arrangement of least deadwood, and the sorted hand that reads back as it.
#include <gtest/gtest.h>

#include "CardsFixture.h"
#include "rules/BestMelds.h"

using namespace rules;
using rulestest::Cards;
using rulestest::str;

TEST(BestMelds, ChoosesTheMeldsThatLeaveTheLeastDeadwood) {
  const struct {
    const char* name;
    const char* hand;
    int deadwood;
    const char* runs;
    const char* sets;
  } cases[] = {
      // Runs first would keep 5-6-7 of hearts and strand the two sevens (48).
      {"a set beats the run it shares a card with", "5,h, 6,h, 7,h, 7,c, 7,d, k,s, k,c, 2,d, 3,s, 9,c,", 45, "",
       "7,h, 7,c, 7,d,"},
      // Four fives: three of them make a set, the fourth ends the run.
      {"a four-card set gives a card to a run", "3,h, 4,h, 5,h, 5,c, 5,d, 5,s, q,c, q,d, q,s, 9,d,", 9,
       "3,h, 4,h, 5,h,", "5,c, 5,d, 5,s, | q,c, q,d, q,s,"},
      {"a long run splits where a set needs its card", "4,h, 5,h, 6,h, 7,h, 8,h, 8,c, 8,d, 2,s, 3,c, j,d,", 15,
       "4,h, 5,h, 6,h, 7,h,", "8,h, 8,c, 8,d,"},
      {"nothing melds", "2,c, 4,h, 6,s, 8,d, 10,c, q,h, a,s, 3,d, 5,c, 7,h,", 56, "", ""},
      {"gin", "a,s, 2,s, 3,s, 4,d, 5,d, 6,d, 9,c, 9,h, 9,s, 9,d,", 0, "a,s, 2,s, 3,s, | 4,d, 5,d, 6,d,",
       "9,c, 9,h, 9,s, 9,d,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Cards cards;
    const CardList hand = cards(c.hand);
    const BestMelds best = findBestMelds(hand);
    EXPECT_EQ(best.deadwoodValue, c.deadwood);
    EXPECT_EQ(str(best.runs), c.runs);
    EXPECT_EQ(str(best.sets), c.sets);
    EXPECT_EQ(sumOfValues(best.deadwood), c.deadwood);

    // Laid out runs, sets, deadwood, the player's own reading finds the same.
    const CardList sorted = sortedByBestMelds(hand);
    ASSERT_EQ(sorted.size(), hand.size());
    for (Card* card : hand) EXPECT_TRUE(containsCard(sorted, card));
    Player reader;
    reader.mCards = sorted;
    EXPECT_EQ(reader.updateMelds(), c.deadwood) << str(sorted);
  }
}
