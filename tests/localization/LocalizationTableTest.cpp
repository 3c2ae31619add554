/*
 * Exercises the table of translated texts: loading it from a string or a file, looking up a text,
 * falling back when one is missing, and telling listeners of a new language. The fixture loads a
 * small table with deliberate gaps before each of its tests and catches the table's reports in a
 * string stream, so both the text given and the message written can be compared. The last test
 * needs no table and works on the event alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "localization/LocalizationTable.h"
#include "tests/support/TempFolder.h"

using namespace localization;

namespace {

// The gaps are what the tests use: KNOCK has no French, SHARE has neither English nor German,
// TITLE has no row, and Spanish has no column.
const char* const SMALL_TABLE =
    "key\ten\tfr\tde\n"
    "PLAY\tPlay\tJouer\tSpielen\n"
    "KNOCK\tKnock\t\tKlopfen\n"
    "SHARE\t\tPartager\t\n";

class LocalizationTableTest : public ::testing::Test {
 protected:
  // The load functions return an error or nothing, so false means success.
  void SetUp() override { ASSERT_FALSE(table.loadText(SMALL_TABLE, "small.tsv")); }

  // Must stay above the table: members are built in the order of declaration, and the table is
  // given this stream when it is built.
  std::ostringstream reports;
  LocalizationTable table{reports};
};

}  // namespace

TEST_F(LocalizationTableTest, GivesTheTextOfTheLanguageOrFallsBackToEnglish) {
  struct Case {
    LKeys key;
    Language language;
    const char* text;
  };
  // The order of fallback is the language asked for, then English, then the key's own name.
  const Case cases[] = {
      {LKeys::PLAY, Language::fr, "Jouer"},
      {LKeys::PLAY, Language::de, "Spielen"},
      {LKeys::KNOCK, Language::fr, "Knock"},  // empty cell
      {LKeys::PLAY, Language::es, "Play"},    // no column at all
      {LKeys::SHARE, Language::fr, "Partager"},
      {LKeys::SHARE, Language::de, "SHARE"},  // no English either: the key's name
      {LKeys::TITLE, Language::en, "TITLE"},  // no row
  };
  for (const auto& c : cases) EXPECT_EQ(table.text(c.key, c.language), c.text) << keyName(c.key);
  // hasText looks at the language's own cell alone: KNOCK has no French text here although text()
  // gives the English one.
  EXPECT_TRUE(table.hasText(LKeys::KNOCK, Language::de));
  EXPECT_FALSE(table.hasText(LKeys::KNOCK, Language::fr));
}

TEST_F(LocalizationTableTest, ReportsEachMissingTextOnceUntilTheNextLoad) {
  // Nine lookups, six of them for missing texts, must leave just two lines, one for each pair of
  // key and language.
  for (int i = 0; i < 3; ++i) {
    table.text(LKeys::KNOCK, Language::fr);
    table.text(LKeys::SHARE, Language::de);
    table.text(LKeys::PLAY, Language::fr);
  }
  EXPECT_EQ(reports.str(),
            "localization: no fr text for KNOCK; showing the English text\n"
            "localization: no de text for SHARE, nor an English one; showing the key's name\n");
  auto before = reports.str();
  EXPECT_EQ(table.text(LKeys::KNOCK, Language::de), "Klopfen");
  EXPECT_EQ(table.text(LKeys::KNOCK, Language::en), "Knock");
  EXPECT_EQ(reports.str(), before);

  // Empties the stream, then loads the same table again: the load makes the table forget what it
  // has reported, so the KNOCK line comes once more.
  reports.str("");
  ASSERT_FALSE(table.loadText(SMALL_TABLE, "small.tsv"));
  table.text(LKeys::KNOCK, Language::fr);
  EXPECT_EQ(reports.str(), "localization: no fr text for KNOCK; showing the English text\n");
}

TEST_F(LocalizationTableTest, AFailedLoadKeepsTheTextsAndNamesFileAndPosition) {
  const testsupport::TempFolder folder("ginrummy-l10n");
  auto broken = folder / "broken.tsv";
  // The second line has three cells under a header of two. Column 10 is the tab before the extra
  // cell: "PLAY" takes 1 to 4, a tab 5, "Play" 6 to 9. The unnamed stream is closed at the end of
  // the statement, so the file is complete before it is loaded.
  std::ofstream(broken) << "key\ten\nPLAY\tPlay\tJouer\n";

  auto error = table.loadFile(broken);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->file, broken.string());
  EXPECT_EQ(error->line, 2);
  EXPECT_EQ(error->column, 10);
  EXPECT_EQ(error->message().rfind(broken.string() + ":2:10: ", 0), 0u) << error->message();
  // Still the text from SetUp: the broken file has replaced nothing.
  EXPECT_EQ(table.text(LKeys::PLAY, Language::fr), "Jouer");

  auto missing = folder / "missing.tsv";
  error = table.loadFile(missing);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message().rfind(missing.string() + ": cannot be read", 0), 0u) << error->message();

  auto good = folder / "good.tsv";
  std::ofstream(good) << "key\ten\nPLAY\tDeal me in\n";
  EXPECT_FALSE(table.loadFile(good));
  // A good load replaces the whole table. The new one has no French column, so the old "Jouer" is
  // gone and the English text shows.
  EXPECT_EQ(table.text(LKeys::PLAY, Language::fr), "Deal me in");
}

TEST_F(LocalizationTableTest, SettingTheLanguageRaisesTheEventAndChangesTheTexts) {
  std::vector<Language> heard;
  auto id = table.languageChanged().add([&](Language language) { heard.push_back(language); });
  EXPECT_EQ(table.currentLanguage(), Language::en);
  EXPECT_EQ(table.text(LKeys::PLAY), "Play");

  EXPECT_TRUE(table.setLanguage(Language::de));
  EXPECT_EQ(table.text(LKeys::PLAY), "Spielen");
  EXPECT_TRUE(table.setLanguage(Language::de));  // the same again still refreshes listeners
  // No language has the value 7, so the call is refused: the current language stays and no event
  // is raised, which is why only two are heard.
  EXPECT_FALSE(table.setLanguage(Language(7)));
  EXPECT_EQ(table.currentLanguage(), Language::de);
  EXPECT_EQ(heard, (std::vector<Language>{Language::de, Language::de}));

  table.languageChanged().remove(id);
  table.setLanguage(Language::fr);
  EXPECT_EQ(heard.size(), 2u);
}

TEST(LanguageChangedEventTest, ListenersMayRemoveThemselvesAndOthersWhileRaised) {
  LanguageChangedEvent event;
  std::vector<std::string> calls;
  // Declared before the listeners because the first one captures both by reference; the ids are
  // filled in by add() and read only when the event is raised.
  LanguageChangedEvent::Id first = 0, second = 0;
  first = event.add([&](Language) {
    calls.push_back("first");
    // The listener goes on using its captures after removing itself, so the event has to keep it
    // alive until it returns. The second is removed before its turn and must not be called, and
    // the one added here waits for the next raise.
    event.remove(first);
    event.remove(second);
    event.add([&](Language) { calls.push_back("added"); });
  });
  second = event.add([&](Language) { calls.push_back("second"); });

  event.raise(Language::it);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  event.raise(Language::it);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
  // Only the listener added during the first raise is left.
  EXPECT_EQ(event.size(), 1u);
}
