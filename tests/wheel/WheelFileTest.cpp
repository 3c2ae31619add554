/*
 * Reads wheel definitions, both the shipped file and small JSON texts written here, and checks the
 * values, the defaults and the error messages. The shipped wheel is held to limits on its size,
 * rewards and average win, so editing that file can fail these tests without any code change. The
 * parser is given a name along with the text and puts it at the front of its messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frontend/wheel/WheelDefinitionFile.h"
#include "frontend/wheel/WheelMath.h"

using namespace game::wheel;

namespace {

TEST(WheelFile, TheShippedWheelIsGenerousButFair) {
  const WheelDefinition wheel = loadWheelDefinition(defaultWheelFile());
  // Stops the test here when there are too few sectors, so that the smallest and largest below
  // always point at real ones.
  ASSERT_GE(wheel.Sectors.size(), 8u);
  ASSERT_LE(wheel.Sectors.size(), 12u);
  const auto [smallest, largest] = std::minmax_element(
      wheel.Sectors.begin(), wheel.Sectors.end(),
      [](const FortuneWheelSector& a, const FortuneWheelSector& b) { return a.RewardValue < b.RewardValue; });
  EXPECT_EQ(smallest->RewardValue, 100);
  EXPECT_EQ(largest->RewardValue, 5000);
  EXPECT_EQ(wheel.TurnCost, 300);

  // A free turn is worth most of a paid one; paid turns alone do not make coins.
  double expected = 0.0;
  // The average win, with each reward weighted by its real chance of being drawn. At a cost of 300
  // it has to lie between 270 and 300.
  for (std::size_t i = 0; i < wheel.Sectors.size(); ++i)
    expected += wheel.Sectors[i].RewardValue * sectorChance(wheel.Sectors, static_cast<int>(i));
  EXPECT_GT(expected, 0.9 * wheel.TurnCost);
  EXPECT_LT(expected, 1.0 * wheel.TurnCost);
}

TEST(WheelFile, TheShippedWheelGivesOneFreeTurnADay) {
  const WheelDefinition wheel = loadWheelDefinition(defaultWheelFile());
  EXPECT_EQ(wheel.TimerMaxHours * 3600 + wheel.TimerMaxMinutes * 60 + wheel.TimerMaxSeconds, 24 * 3600);
}

// Each text has one fault, so the message can be traced to it. Seven sectors fail because 360 / 7
// is not whole. The last sector needs a weight of 2 because draws stop one below the total: with a
// weight of 1 it would never come up.
TEST(WheelFile, AFaultNamesTheFileAndTheField) {
  const std::string two = R"({"coins": 100, "weight": 2, "color": "#112233"})";
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"{ not json", "test.json: not valid JSON"},
      {"[]", "test.json: not a JSON object"},
      {"{}", "test.json: sectors: missing or not a list"},
      {R"({"sectors": [)" + two + "]}", "test.json: sectors: need a count of at least 2 that divides 360"},
      {R"({"sectors": [)" + two + "," + two + "," + two + "," + two + "," + two + "," + two + "," + two + "]}",
       "test.json: sectors: need a count"},
      {R"({"sectors": [{"coins": 100, "weight": 0, "color": "#112233"},)" + two + "]}",
       "test.json: sectors[0].weight: must be a whole number from 1"},
      {R"({"sectors": [)" + two + R"(, {"coins": 100, "weight": 1, "color": "#112233"}]})",
       "test.json: sectors[1].weight: must be a whole number from 2"},
      {R"({"sectors": [{"coins": "many", "weight": 2, "color": "#112233"},)" + two + "]}",
       "test.json: sectors[0].coins: must be a whole number"},
      {R"({"sectors": [{"coins": 100, "weight": 2, "color": "red"},)" + two + "]}",
       "test.json: sectors[0].color: 'red' is not #RRGGBB"},
      {R"({"turnCost": -1, "sectors": [)" + two + "," + two + "]}",
       "test.json: turnCost: must be a whole number from 0"},
      {R"({"freeTurnWait": {"hours": 1, "minutes": 0}, "sectors": [)" + two + "," + two + "]}",
       "test.json: freeTurnWait.seconds: missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parseWheelDefinition(c.text, "test.json");
      // Reached only when the parser throws nothing. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << "accepted";
    } catch (const WheelFileError& error) {
      // Compares the beginning only, so a message may go on with more detail.
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
  }
  // A file that cannot be read gives the same exception type as one with bad contents.
  EXPECT_THROW(loadWheelDefinition("/nonexistent/wheel.json"), WheelFileError);
}

TEST(WheelFile, TheWaitAndCostAreOptional) {
  const std::string two = R"({"coins": 100, "weight": 2, "color": "#112233"})";
  const WheelDefinition plain = parseWheelDefinition(R"({"sectors": [)" + two + "," + two + "]}", "test.json");
  EXPECT_EQ(plain.TurnCost, 300);
  // Without a wait in the text the free turn comes after ten seconds, not after a day; the shipped
  // file sets its own.
  EXPECT_EQ(plain.TimerMaxHours * 3600 + plain.TimerMaxMinutes * 60 + plain.TimerMaxSeconds, 10);
  const WheelDefinition daily = parseWheelDefinition(
      R"({"turnCost": 50, "freeTurnWait": {"hours": 24, "minutes": 0, "seconds": 0}, "sectors": [)" + two + "," + two +
          "]}",
      "test.json");
  EXPECT_EQ(daily.TurnCost, 50);
  EXPECT_EQ(daily.TimerMaxHours, 24);
  // The colour text has no alpha, so the parser fills in 255, fully opaque.
  EXPECT_EQ(daily.Sectors[1].color, (rules::Color{0x11, 0x22, 0x33, 255}));
}

}  // namespace
