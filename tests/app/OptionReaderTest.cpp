// The engine's way of reading a command line: options take effect where they
// stand, each value option has one message for a missing or bad value, and
// unknown arguments are kept in order or refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/app/OptionReader.h"

namespace {

using engine::app::OptionReader;

// What one read left behind. A 0 in last or number means that no handler set it, and note tells an
// option left out (no value) from one given without text (an empty string).
struct Outcome {
  char last = 0;  // the flag that took effect last
  int number = 0;
  std::optional<std::string> note;
  OptionReader::Result result;
};

// Declares the same four options for every test. The handlers write into the local outcome by
// reference, so they may run only during read(), before this function returns.
Outcome readWith(const std::vector<std::string>& arguments, OptionReader::Unknown unknown) {
  Outcome outcome;
  OptionReader reader;
  reader.flag("--a", [&outcome] { outcome.last = 'a'; });
  reader.flag("-b,--bee", [&outcome] { outcome.last = 'b'; });
  // The handler returns false to refuse a value, and the description then completes the message
  // "--n needs ...". The number is stored only after the check, so a refused value leaves the
  // earlier one in place.
  reader.value("--n", "a number from 1 to 9", [&outcome](const std::string& text) {
    if (text.size() != 1 || text[0] < '1' || text[0] > '9') return false;
    outcome.number = text[0] - '0';
    return true;
  });
  reader.optionalValue("--note", [&outcome](const std::string& text) { outcome.note = text; });
  outcome.result = reader.read(arguments, unknown);
  return outcome;
}

TEST(EngineOptionReader, ReadsOptionsWhereTheyStandAndNamesWhatAValueNeeds) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
    char last;
    int number;
  };
  // The order of the flags shows in last: "--a --bee" ends with 'b' and "--bee --a" with 'a'. A
  // repeated value option keeps its latest value, so 3 and then 7 gives 7.
  const Case cases[] = {
      {{"--a", "--bee"}, "", 'b', 0},
      {{"--bee", "--a"}, "", 'a', 0},
      {{"-b"}, "", 'b', 0},
      {{"--n", "5"}, "", 0, 5},
      {{"--n=5", "--a"}, "", 'a', 5},
      {{"--n", "3", "--n", "7"}, "", 0, 7},
      {{"--n", "0"}, "--n needs a number from 1 to 9", 0, 0},
      {{"--n", "-3"}, "--n needs a number from 1 to 9", 0, 0},  // a value, not an option
      {{"--a", "--n"}, "--n needs a number from 1 to 9", 'a', 0},
      {{"--n="}, "--n needs a number from 1 to 9", 0, 0},
      {{"--a=yes"}, "--a takes no value", 0, 0},
      {{"--n", "2", "--bee=1"}, "--bee takes no value", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const Outcome outcome = readWith(c.arguments, OptionReader::Unknown::Refuse);
    EXPECT_EQ(outcome.result.error, c.error);
    // Rows that expect an error are compared by message only.
    if (!c.error.empty()) continue;
    EXPECT_EQ(outcome.last, c.last);
    EXPECT_EQ(outcome.number, c.number);
  }
}

TEST(EngineOptionReader, AnOptionalValueMayBeEmptyOrLeftOut) {
  EXPECT_EQ(readWith({"--note=hi there"}, OptionReader::Unknown::Refuse).note, "hi there");
  EXPECT_EQ(readWith({"--note="}, OptionReader::Unknown::Refuse).note, "");
  // An optional value is not taken from the next argument: the note is empty here, not "--a". Text
  // has to be joined on with "=".
  EXPECT_EQ(readWith({"--note", "--a"}, OptionReader::Unknown::Refuse).note, "");
  EXPECT_FALSE(readWith({"--a"}, OptionReader::Unknown::Refuse).note.has_value());
}

TEST(EngineOptionReader, UnknownArgumentsAreKeptInOrderOrRefused) {
  // The reader cannot tell that "1" belongs to the unknown "--x", so both are kept as separate
  // arguments. "--n" and its "4" are used up and do not appear in the rest.
  const Outcome kept = readWith({"--x", "1", "--a", "--y=2", "word", "--n", "4"}, OptionReader::Unknown::Keep);
  EXPECT_EQ(kept.result.error, "");
  EXPECT_EQ(kept.result.rest, (std::vector<std::string>{"--x", "1", "--y=2", "word"}));
  EXPECT_EQ(kept.last, 'a');
  EXPECT_EQ(kept.number, 4);

  // The message quotes the whole argument, "=1" included, whereas a known flag given a value is
  // named without it.
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--a", "--x=1"}, "unknown option --x=1"},
      {{"word"}, "unknown option word"},
      {{"-z"}, "unknown option -z"},
  };
  for (const auto& [arguments, error] : refused) {
    const Outcome outcome = readWith(arguments, OptionReader::Unknown::Refuse);
    EXPECT_EQ(outcome.result.error, error);
    EXPECT_TRUE(outcome.result.rest.empty());
  }
}

}  // namespace
