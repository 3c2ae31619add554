// Runs the real ginrummy-tool binary and reads what it prints.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/CommandRun.h"

using nlohmann::json;

namespace {

using ToolRun = testsupport::CommandRun;

// Runs the tool with `args` (already shell-quoted), feeding `input` on stdin.
ToolRun runTool(const std::string& args, const std::string& input = "") {
  // The single quotes keep the tool's path one word for the shell even if it holds spaces. The
  // arguments stay outside them, so the shell splits them into words itself.
  return testsupport::runCommand(std::string("'") + GINRUMMY_TOOL_PATH + "' " + args, input);
}

// A wrong exit code is noted with EXPECT, since ASSERT cannot be used in a function that returns a
// value. Parsing goes on regardless, and output that is not JSON then throws and fails the test.
json runJson(const std::string& args) {
  ToolRun run = runTool(args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return json::parse(run.out);
}

// Each line must be a JSON document of its own, because an empty line in the middle would make the
// parser throw. A final newline adds no element: for "1\n2\n" the start moves from 0 to 2 to 4,
// which is the size, and the loop ends with two results.
std::vector<json> lines(const std::string& text) {
  std::vector<json> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // On a last line without a newline, end is npos and the length becomes huge, which substr cuts
    // down to what is left of the text.
    out.push_back(json::parse(text.substr(start, end - start)));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return out;
}

}  // namespace

// The same ten cards are judged in both modes. The 2,h, parts 7,s, from 5,s, and 6,s, in the order
// given, and local mode is expected to leave that run out, while computer mode finds it beside the
// kings.
TEST(ToolEval, LocalAndComputerModes) {
  const char* hand = "5,s, 6,s, 2,h, 7,s, k,h, k,d, k,c, 9,c, 4,d, a,c,";
  json local = runJson(std::string("eval --mode local ") + hand);
  EXPECT_EQ(local["melds"], json::parse(R"([["k,h,","k,d,","k,c,"]])"));
  // Only the kings are melded here, so the other seven cards count: 34 in all, too many to knock.
  EXPECT_EQ(local["deadwoodTotal"], 5 + 6 + 2 + 7 + 9 + 4 + 1);
  EXPECT_EQ(local["canKnock"], false);

  json computer = runJson(std::string("eval --mode computer ") + hand);
  EXPECT_EQ(computer["melds"], json::parse(R"([["5,s,","6,s,","7,s,"],["k,h,","k,d,","k,c,"]])"));
  EXPECT_EQ(computer["deadwood"], json::parse(R"(["2,h,","9,c,","4,d,","a,c,"])"));
  // With both melds taken out, 2 + 9 + 4 + 1 = 16 remain. Throwing the 9,c, leaves the 7 expected
  // as the count for a knock, which is why 16 still allows one.
  EXPECT_EQ(computer["deadwoodTotal"], 16);
  EXPECT_EQ(computer["countForKnock"], 7);
  EXPECT_EQ(computer["canKnock"], true);
  EXPECT_EQ(computer["gin"], false);
  EXPECT_EQ(computer["bigGin"], false);
  EXPECT_EQ(computer["discardOnKnock"], "9,c,");
  // The ordinary discard is a figure apart from the discard on a knock: for this hand they are
  // a,c, and 9,c,.
  EXPECT_EQ(computer["cardToDiscard"], "a,c,");
  // In this text a star ends every card and a bar ends every meld. The deadwood comes last, with
  // no bar after it.
  EXPECT_EQ(computer["meldString"], "5,s,*6,s,*7,s,*|k,h,*k,d,*k,c,*|2,h,*9,c,*4,d,*a,c,*");
  EXPECT_EQ(computer["hand"].size(), 10u);
}

TEST(ToolEval, TakenCardIsNeverTheComputersDiscard) {
  // The hearts form a run, which leaves only the 9,d, just taken and the 10,d, to choose between.
  json out = runJson("eval --mode computer --taken 9,d, 3,h, 4,h, 5,h, 9,d, 10,d,");
  EXPECT_EQ(out["cardToDiscard"], "10,d,");
  // All four cards make one run, so there is no deadwood to throw and both discards are null.
  json gin = runJson("eval 3,h, 4,h, 5,h, 6,h,");
  EXPECT_EQ(gin["gin"], true);
  EXPECT_EQ(gin["discardOnKnock"], nullptr);
  EXPECT_EQ(gin["cardToDiscard"], nullptr);
}

TEST(ToolMeldString, RebuildsTheHand) {
  // The text needs its quotes, as the shell would otherwise read the bar as a pipe and the stars
  // as patterns. The hand comes in another order than the text, yet the meld must keep the text's
  // order.
  json out = runJson("meldstring --text '2,d,*3,d,*4,d,*|9,h,*' 9,h, 4,d, 2,d, 3,d,");
  EXPECT_EQ(out["melds"], json::parse(R"([["2,d,","3,d,","4,d,"]])"));
  EXPECT_EQ(out["deadwood"], json::parse(R"(["9,h,"])"));
}

TEST(ToolScore, KnockWithLayoffs) {
  json out = runJson(
      "score --knocker 4,h, 5,h, 6,h, k,c, k,s, k,h, 10,d, j,d, q,d, 5,s, "
      "--defender 7,h, 3,d, 2,d, 2,h, 2,c, 6,s, 7,s, 8,s, 9,s, 10,s,");
  // The knocker is left with the 5,s,. The defender melds the twos and the spades from 6 to 10,
  // lays the 7,h, off on the heart run and keeps 3. The difference of 2 and an undercut bonus of
  // 25 make 27.
  EXPECT_EQ(out["winner"], "defender");
  EXPECT_EQ(out["points"], 27);
  EXPECT_EQ(out["bonus"], "undercut");
  EXPECT_EQ(out["knockerDeadwood"], 5);
  EXPECT_EQ(out["defenderDeadwood"], 3);
  EXPECT_EQ(out["layoffs"], json::parse(R"(["7,h,"])"));
  EXPECT_EQ(out["knockerMelds"][0], json::parse(R"(["4,h,","5,h,","6,h,","7,h,"])"));
  EXPECT_EQ(out["defenderDeadwoodCards"], json::parse(R"(["3,d,"])"));
}

TEST(ToolScore, BigGinWithElevenCards) {
  json out = runJson(
      "score --knocker 2,c, 3,c, 4,c, 5,c, 9,h, 9,d, 9,s, 9,c, j,s, q,s, k,s, "
      "--defender 7,h, 3,d, 2,d, 2,h, a,c, 5,s, 6,s, 7,s, 8,s, 10,s,");
  // All eleven cards are melded. The defender's 10,s, and a,c, would extend the knocker's runs,
  // but nothing may be laid off against a big gin, so both stay in the 25 points of deadwood. With
  // the bonus of 31 that makes 56.
  EXPECT_EQ(out["winner"], "knocker");
  EXPECT_EQ(out["bonus"], "bigGin");
  EXPECT_EQ(out["points"], 7 + 3 + 2 + 2 + 1 + 10 + 31);
  EXPECT_EQ(out["layoffs"], json::array());
}

// Each message is just a fragment to be found in the error output, so the wording around it may
// change. The first two cases fail on a missing last comma and a capital suit letter; the later
// "twice" case has one card in both hands.
TEST(ToolErrors, BadInputExitsWithTwoAndSaysWhy) {
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"eval 10,s 4,h,", "unknown card"},
      {"eval 10,S, 4,h,", "unknown card"},
      {"eval 4,h, 4,h,", "twice"},
      {"eval", "empty"},
      {"eval a,c, 2,c, 3,c, 4,c, 5,c, 6,c, 7,c, 8,c, 9,c, 10,c, j,c, q,c,", "at most 11"},
      {"eval --taken 9,d, 3,h,", "not in the hand"},
      {"eval --mode fancy 3,h,", "unknown mode"},
      {"eval --frobnicate 3,h,", "unknown option"},
      {"meldstring 3,h,", "--text"},
      {"score --knocker 2,c, --defender 3,c,", "10"},
      {"score --knocker 2,c, 3,c, 4,c, 5,c, 9,h, 9,d, 9,s, j,s, q,s, k,s, "
       "--defender 7,h, 3,d, 2,d, 2,h, a,c, 6,s, 7,s, 8,s, 9,s,",
       "defender"},
      {"score --knocker 2,c, 3,c, 4,c, 5,c, 9,h, 9,d, 9,s, j,s, q,s, k,s, 7,d, "
       "--defender 7,h, 3,d, 2,d, 2,h, a,c, 5,s, 6,s, 7,s, 8,s, 10,s,",
       "big gin"},
      {"score --knocker 2,c, 3,c, 4,c, 5,c, 9,h, 9,d, 9,s, j,s, q,s, k,s, "
       "--defender 2,c, 3,d, 2,d, 2,h, a,c, 6,s, 7,s, 8,s, 9,s, 10,s,",
       "twice"},
      {"simulate", "--games"},
      {"simulate --games lots", "whole number"},
      {"juggle", "unknown command"},
      {"", "usage"},
  };
  for (const auto& c : cases) {
    ToolRun run = runTool(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
    // Nothing may reach standard output on an error, so a reader of results never takes a message
    // for one.
    EXPECT_TRUE(run.out.empty()) << c.args;
  }
}

TEST(ToolHelp, ListsTheCommands) {
  ToolRun run = runTool("--help");
  EXPECT_EQ(run.exitCode, 0);
  for (const char* command : {"eval", "meldstring", "score", "simulate", "--batch"})
    EXPECT_NE(run.out.find(command), std::string::npos) << command;
}

TEST(ToolBatch, OneResultPerLineAndBadLinesDoNotStopTheRest) {
  ToolRun eval =
      runTool("eval --batch", R"({"hand":["3,h,","4,h,","5,h,","9,d,","10,d,"],"mode":"computer","taken":"9,d,"})"
                              "\n"
                              "not json\n"
                              R"({"hand":["3,h,","3,h,"]})"
                              "\n"
                              "\n"
                              R"({"hand":["3,h,"],"mode":"local"})"
                              "\n");
  ASSERT_EQ(eval.exitCode, 0) << eval.err;
  std::vector<json> results = lines(eval.out);
  // Five lines went in and four results come out: the blank fourth line gives none, while each of
  // the two bad lines gives an error object in its own place.
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0]["cardToDiscard"], "10,d,");
  EXPECT_TRUE(results[1].contains("error"));
  EXPECT_NE(results[2]["error"].get<std::string>().find("twice"), std::string::npos);
  EXPECT_EQ(results[3]["deadwoodTotal"], 3);

  // Nothing follows the bar in the first text, so the deadwood is an empty list. The second line
  // has no text at all and must report an error.
  ToolRun meld = runTool("meldstring --batch", R"({"hand":["2,d,","3,d,","4,d,"],"text":"2,d,*3,d,*4,d,*|"})"
                                               "\n"
                                               R"({"hand":["2,d,"]})"
                                               "\n");
  std::vector<json> meldResults = lines(meld.out);
  ASSERT_EQ(meldResults.size(), 2u);
  EXPECT_EQ(meldResults[0]["deadwood"], json::array());
  EXPECT_TRUE(meldResults[1].contains("error"));

  // The three raw strings join into a single input line holding the hands of the layoff test
  // above, hence the same 27 points. The empty hands after it are an error.
  ToolRun score =
      runTool("score --batch", R"({"knocker":["4,h,","5,h,","6,h,","k,c,","k,s,","k,h,","10,d,","j,d,","q,d,","5,s,"],)"
                               R"("defender":["7,h,","3,d,","2,d,","2,h,","2,c,","6,s,","7,s,","8,s,","9,s,","10,s,"],)"
                               R"("knockerMode":"local","defenderMode":"computer"})"
                               "\n"
                               R"({"knocker":[],"defender":[]})"
                               "\n");
  std::vector<json> scoreResults = lines(score.out);
  ASSERT_EQ(scoreResults.size(), 2u);
  EXPECT_EQ(scoreResults[0]["points"], 27);
  EXPECT_TRUE(scoreResults[1].contains("error"));
}

TEST(ToolSimulate, PrintsItsFigures) {
  json out = runJson("simulate --games 20 --seed 9");
  EXPECT_EQ(out["games"], 20);
  EXPECT_EQ(out["wins"][0].get<int>() + out["wins"][1].get<int>(), 20);
  EXPECT_EQ(out["rounds"].get<int>(), out["knocks"].get<int>() + out["drawnRounds"].get<int>());
  // Gins, big gins and undercuts are separate outcomes of a knock, so together they cannot
  // outnumber the knocks.
  EXPECT_GE(out["knocks"].get<int>(), out["gins"].get<int>() + out["bigGins"].get<int>() + out["undercuts"].get<int>());
  EXPECT_TRUE(out.contains("seconds"));
  EXPECT_TRUE(out.contains("gamesPerSecond"));
  json again = runJson("simulate --games 20 --seed 9");
  // The timings may differ between two runs, so a figure of the games themselves is compared.
  EXPECT_EQ(again["rounds"], out["rounds"]) << "a seed gives the same games";
}
