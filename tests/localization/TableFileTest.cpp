/*
 * Feeds small tables as strings to parseTable and checks both of its results: a LoadError whose
 * message gives file, line and column, or the texts, indexed by key and then by language. The
 * content is a header of language columns followed by rows of tab-separated cells that start with
 * a key.
 */
#include <gtest/gtest.h>

#include <string>

#include "localization/TableFile.h"

using namespace localization;

namespace {

// A successful parse yields a string that matches no expected fault, so a missed fault fails the
// check instead of throwing.
std::string faultOf(const std::string& content) {
  auto parsed = parseTable(content, "texts.tsv");
  if (auto* error = std::get_if<LoadError>(&parsed)) return error->message();
  return "no fault";
}

}  // namespace

TEST(TableFileTest, FaultsNameTheFileAndThePosition) {
  struct Case {
    const char* content;
    const char* fault;
  };
  // Lines and columns start at 1 and a tab takes one column. In the third header below, "key"
  // fills 1 to 3, "en" 5 and 6, so "xx" is at 8. Blank and comment lines still count as lines. A
  // missing cell is reported just past the end of its row.
  const Case cases[] = {
      {"", "texts.tsv:1:1: missing the header line"},
      {"# only a comment\n", "texts.tsv:2:1: missing the header line"},
      {"TITLE\tGin Rummy\n", "texts.tsv:1:1: the header must start with \"key\""},
      {"key\ten\txx\n", "texts.tsv:1:8: unknown language \"xx\""},
      {"key\ten\ten\n", "texts.tsv:1:8: language \"en\" appears twice"},
      {"key\ten\tfr\nTITLE\tGin\n", "texts.tsv:2:10: expected 3 tab-separated cells, found 2"},
      {"key\ten\nTITLE\ta\tb\n", "texts.tsv:2:8: expected 2 tab-separated cells, found 3"},
      {"key\ten\n\nNOPE\tx\n", "texts.tsv:3:1: unknown key \"NOPE\""},
      {"key\ten\nOK\tx\nOK\ty\n", "texts.tsv:3:1: key OK already appears on line 2"},
      {"key\ten\nOK\tsay \\q\n", "texts.tsv:2:8: unknown escape"},
      {"key\ten\nOK\tend\\\n", "texts.tsv:2:7: unknown escape"},
      {"key\ten\nOK\tca\xff\n", "texts.tsv:2:6: not valid UTF-8 text"},
      // Columns count characters, not bytes: "été" is three columns wide.
      {"key\ten\tfr\nOK\tété\tça\\x\n", "texts.tsv:2:10: unknown escape"},
  };
  for (const auto& c : cases) {
    auto fault = faultOf(c.content);
    EXPECT_TRUE(fault.starts_with(c.fault)) << "content: " << c.content << "\nfault:   " << fault;
  }
}

TEST(TableFileTest, ReadsTextsWithEscapesCommentsAndWindowsLineBreaks) {
  std::string content =
      "\xEF\xBB\xBF# texts of the game\r\n"
      "key\tfr\ten\r\n"
      "\r\n"
      "OK\td'accord\tOK\r\n"
      "TWOCARDSLEFT1\t\tTwo cards\\nleft \\\\ \\t!\n"
      "CHOOSEBET\tMise\t";  // empty English cell, no final line break
  auto parsed = parseTable(content, "texts.tsv");
  // The streamed message is evaluated only when the check fails; on success std::get would throw.
  ASSERT_TRUE(std::holds_alternative<TableTexts>(parsed)) << std::get<LoadError>(parsed).message();
  const auto& texts = std::get<TableTexts>(parsed);
  // Each key has a slot even without a row, as TITLE shows below. A missing row, an empty cell and
  // a missing column all leave the text unset.
  ASSERT_EQ(texts.size(), size_t(LKEYS_COUNT));
  EXPECT_EQ(texts[size_t(LKeys::OK)][size_t(Language::fr)], "d'accord");
  EXPECT_EQ(texts[size_t(LKeys::OK)][size_t(Language::en)], "OK");
  EXPECT_EQ(texts[size_t(LKeys::TWOCARDSLEFT1)][size_t(Language::en)], "Two cards\nleft \\ \t!");
  EXPECT_FALSE(texts[size_t(LKeys::TWOCARDSLEFT1)][size_t(Language::fr)]);
  EXPECT_EQ(texts[size_t(LKeys::CHOOSEBET)][size_t(Language::fr)], "Mise");
  EXPECT_FALSE(texts[size_t(LKeys::CHOOSEBET)][size_t(Language::en)]);
  EXPECT_FALSE(texts[size_t(LKeys::TITLE)][size_t(Language::en)]);
  EXPECT_FALSE(texts[size_t(LKeys::OK)][size_t(Language::de)]);  // no column
}
