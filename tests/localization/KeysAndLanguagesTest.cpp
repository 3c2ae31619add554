/*
 * Pins the numbers, names and codes of the localization keys and languages, so that a renumbering
 * or respelling fails here. Each key is checked in both directions, from enum to name and number
 * and back again. A hand-picked list fixes exact values, and a loop over the full range then
 * checks that names are present and distinct. Lookups outside the known set must come back empty
 * instead of falling back to some default.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "localization/LKeys.h"
#include "localization/Language.h"

using namespace localization;

TEST(LKeysTest, ValuesAndNamesMatchTheKeyList) {
  struct Case {
    LKeys key;
    int32_t value;
    const char* name;
  };
  // First, last, the names whose spelling is part of the key, and the keys
  // added after the first 205 (their numbers are stored by scenes too).
  const Case cases[] = {{LKeys::TITLE, 0, "TITLE"},
                        {LKeys::CANCEL, 4, "CANCEL"},
                        {LKeys::OK, 22, "OK"},
                        {LKeys::RERTY, 66, "RERTY"},
                        {LKeys::WENTOFFILINE, 72, "WENTOFFILINE"},
                        {LKeys::SENDINGFREIENDREQUEST, 77, "SENDINGFREIENDREQUEST"},
                        {LKeys::SHAREBODY1, 143, "SHAREBODY1"},
                        {LKeys::SHAREBODY31, 174, "SHAREBODY31"},
                        {LKeys::KNOCKFOR, 192, "KNOCKFOR"},
                        {LKeys::TWOCARDSLEFT1, 201, "TWOCARDSLEFT1"},
                        {LKeys::CHOOSEBET, 204, "CHOOSEBET"},
                        {LKeys::LOADING, 205, "LOADING"},
                        {LKeys::GIN, 206, "GIN"},
                        {LKeys::BIGGIN, 207, "BIGGIN"},
                        {LKeys::PASS, 208, "PASS"},
                        {LKeys::BETCAPTION, 209, "BETCAPTION"},
                        {LKeys::OPENLINKFAILED, 210, "OPENLINKFAILED"},
                        {LKeys::MOVEKNOCKED, 223, "MOVEKNOCKED"},
                        {LKeys::RULESDEALTITLE, 224, "RULESDEALTITLE"},
                        {LKeys::HOWTOPLAYHINT, 240, "HOWTOPLAYHINT"},
                        {LKeys::SWITCHON, 241, "SWITCHON"},
                        {LKeys::NAMETOOLONG, 243, "NAMETOOLONG"},
                        {LKeys::BONUSUNDERCUT, 250, "BONUSUNDERCUT"}};
  for (const auto& c : cases) {
    EXPECT_EQ(int32_t(c.key), c.value) << c.name;
    EXPECT_EQ(keyName(c.key), c.name);
    EXPECT_EQ(keyFromName(c.name), c.key);
    EXPECT_EQ(keyFromValue(c.value), c.key);
  }
}

TEST(LKeysTest, EveryKeyHasOneDistinctNameThatLeadsBackToIt) {
  // Adding or removing a key means changing this number too; the assert stops the test before the
  // loop runs over an unexpected range.
  ASSERT_EQ(LKEYS_COUNT, 282);
  std::set<std::string> names;
  for (int32_t value = 0; value < LKEYS_COUNT; ++value) {
    auto key = LKeys(value);
    // The list must be in value order without gaps, so that a key's number is also its index.
    EXPECT_EQ(allKeys()[size_t(value)], key);
    auto name = std::string(keyName(key));
    ASSERT_FALSE(name.empty()) << value;
    EXPECT_EQ(keyFromName(name), key) << name;
    names.insert(name);
  }
  // The set drops duplicates, so two keys sharing a name would leave it smaller than 282.
  EXPECT_EQ(names.size(), size_t(LKEYS_COUNT));
}

TEST(LKeysTest, UnknownNamesAndValuesAreRefused) {
  EXPECT_FALSE(keyFromName("title"));  // names are case-sensitive
  EXPECT_FALSE(keyFromName(""));
  // The key is spelled RERTY (66), so the usual spelling must find nothing.
  EXPECT_FALSE(keyFromName("RETRY"));
  EXPECT_FALSE(keyFromValue(-1));
  // Values start at 0, so the count, 282, is the first number past the last key, 281.
  EXPECT_FALSE(keyFromValue(LKEYS_COUNT));
  EXPECT_TRUE(keyName(LKeys(LKEYS_COUNT)).empty());
}

TEST(LanguageTest, ValuesAndCodes) {
  const std::pair<int32_t, const char*> cases[] = {{0, "en"}, {1, "fr"}, {2, "de"}, {3, "es"}, {4, "it"}, {5, "pt"}};
  for (auto [value, code] : cases) {
    auto language = languageFromValue(value);
    // Asserted, not expected, because the lines below dereference the result.
    ASSERT_TRUE(language) << value;
    EXPECT_EQ(languageCode(*language), code);
    EXPECT_EQ(languageFromCode(code), language);
    EXPECT_EQ(allLanguages()[size_t(value)], *language);
  }
  EXPECT_EQ(DEFAULT_LANGUAGE, Language::en);
  EXPECT_FALSE(languageFromValue(6));
  EXPECT_FALSE(languageFromValue(-1));
  EXPECT_FALSE(languageFromCode("EN"));
}
