#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "localization/LocalizationTable.h"

using namespace localization;

namespace {

class ShippedTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto error = table.loadFile(GINRUMMY_LOCALIZATION_TABLE);
    ASSERT_FALSE(error) << error->message();
  }

  std::ostringstream reports;
  LocalizationTable table{reports};
};

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t'; }

}  // namespace

TEST_F(ShippedTableTest, EveryKeyHasATextInEveryLanguage) {
  for (auto key : allKeys()) {
    for (auto language : allLanguages()) {
      EXPECT_TRUE(table.hasText(key, language)) << keyName(key) << " in " << languageCode(language);
    }
  }
  EXPECT_EQ(reports.str(), "");
}

TEST_F(ShippedTableTest, RowsFollowTheOrderOfTheKeys) {
  std::ifstream in(GINRUMMY_LOCALIZATION_TABLE);
  std::string line;
  std::vector<std::string> rows;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      EXPECT_EQ(line, "key\ten\tfr\tde\tes\tit\tpt");
      header = false;
      continue;
    }
    rows.push_back(line.substr(0, line.find('\t')));
  }
  ASSERT_EQ(rows.size(), size_t(LKEYS_COUNT));
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], keyName(LKeys(int32_t(i)))) << "row " << i;
}

// Callers add the spaces, numbers, names and line breaks around these texts,
// so a text must not bring its own at either end.
TEST_F(ShippedTableTest, TextsHaveNoSpacesOrLineBreaksAtTheirEnds) {
  for (auto key : allKeys()) {
    for (auto language : allLanguages()) {
      auto text = table.text(key, language);
      if (text.empty()) continue;
      EXPECT_FALSE(isSpace(text.front()) || isSpace(text.back()))
          << keyName(key) << " in " << languageCode(language) << ": \"" << text << "\"";
    }
  }
}

TEST_F(ShippedTableTest, PiecesThatCallersCompleteStayOpenForThem) {
  for (auto language : allLanguages()) {
    auto code = languageCode(language);
    // Followed by " #7" or by a space and the GIN or BIGGIN text.
    auto knock = table.text(LKeys::KNOCKFOR, language);
    EXPECT_EQ(knock.find_first_of("#!:"), std::string::npos) << code << ": " << knock;
    for (auto key : {LKeys::GIN, LKeys::BIGGIN}) {
      auto gin = table.text(key, language);
      EXPECT_NE(gin.find("GIN"), std::string::npos) << keyName(key) << " " << code << ": " << gin;
      EXPECT_EQ(gin.find('#'), std::string::npos) << keyName(key) << " " << code;
    }
    // "Bet: 100": the caption brings its own colon, the caller the space and number.
    EXPECT_EQ(table.text(LKeys::BETCAPTION, language).back(), ':') << code;
    // The two halves of one toast, joined by a line break.
    for (auto key : {LKeys::TWOCARDSLEFT1, LKeys::TWOCARDSLEFT2}) {
      EXPECT_EQ(table.text(key, language).find('\n'), std::string::npos) << code;
    }
    // The name field's limit goes where {0} stands, once.
    auto limit = table.text(LKeys::NAMETOOLONG, language);
    EXPECT_NE(limit.find("{0}"), std::string::npos) << code << ": " << limit;
    EXPECT_EQ(limit.find("{0}"), limit.rfind("{0}")) << code << ": " << limit;
    // A rules paragraph is joined under its heading by the window; markup of
    // its own would break the heading's.
    for (int32_t value = int32_t(LKeys::RULESDEALTITLE); value <= int32_t(LKeys::HOWTOPLAYHINT); ++value) {
      const auto key = LKeys(value);
      EXPECT_EQ(table.text(key, language).find('<'), std::string::npos) << keyName(key) << " " << code;
    }
    // "<name> <text>" and "<text> <name>" messages.
    for (auto key : {LKeys::ISONLINE, LKeys::WENTOFFILINE, LKeys::SENTFRIENDREQUESTTO, LKeys::PLAYAGAINMSG,
                     LKeys::CHALLENGEDECLINEMSG, LKeys::JOININGTHEGAME}) {
      EXPECT_EQ(table.text(key, language).find('\n'), std::string::npos) << keyName(key) << " " << code;
    }
  }
}
