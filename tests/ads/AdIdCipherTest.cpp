// Enciphered unit identifiers: the operator's tool and the game agree, a
// plain configuration is used as stored, and without the deployment's
// settings an enciphered identifier disables its unit.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <array>
#include <fstream>

#include "ads/AdIdCipher.h"
#include "services/Game.h"
#include "tests/support/TempFolder.h"

namespace adstest {
namespace {

// Test values only; a deployment sets its own.
constexpr const char* kPassphrase = "t3stPhr8";
constexpr const char* kSalt = "00112233445566778899aabb";

// Runs the tool through the shell and gathers its standard output in chunks of up to 255
// characters. The words are pasted into the command as they are, so callers put single quotes
// round their arguments. The exit status is dropped: callers judge a run by its text alone, which
// is also empty when the pipe can't be opened.
std::string runTool(const std::string& words) {
  const std::string command = std::string(GINRUMMY_TOOL_PATH) + " adid " + words;
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 256> chunk{};
  while (fgets(chunk.data(), chunk.size(), pipe)) out += chunk.data();
  ::pclose(pipe);
  return out;
}

// The settings go into the process environment, which the tool inherits as a child process, so
// both sides work from the same passphrase and salt. The configuration folder is a temporary one,
// which keeps the settings file of whoever runs the tests out of the result.
class AdIdCipher : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("GINRUMMY_AD_PASSPHRASE", kPassphrase, 1);
    ::setenv("GINRUMMY_AD_SALT", kSalt, 1);
    ::setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("GINRUMMY_AD_PASSPHRASE");
    ::unsetenv("GINRUMMY_AD_SALT");
    // The flag is static and outlives the fixture, so it is put back for the next test.
    game::Game::didEncryptAdIDs = false;
  }
  testsupport::TempFolder home{"ginrummy-ad-config"};
};

TEST_F(AdIdCipher, IdentifiersEncipheredWithTheToolDecipherInTheGame) {
  game::Game::didEncryptAdIDs = true;
  for (const std::string id : {"house-pub/banner-main", "ca-app-pub-3940256099942544/6300978111", "pub/écran-ü"}) {
    std::string line = runTool("encrypt '" + id + "'");
    ASSERT_FALSE(line.empty()) << id;
    ASSERT_EQ(line.back(), '\n');
    // The tool ends its output with a newline that is not part of the cipher text.
    line.pop_back();
    EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
    EXPECT_NE(line, id);
    EXPECT_EQ(game::Game::DecryptAdID(line), id);
    EXPECT_EQ(runTool("decrypt '" + line + "'"), id + "\n");
  }
}

TEST_F(AdIdCipher, PlainConfigurationsAndEmptyIdentifiersAreUsedAsStored) {
  game::Game::didEncryptAdIDs = false;
  const ads::AdCipherSettings settings = *ads::loadAdCipherSettings();
  const std::string enciphered = ads::encryptAdId("pub/unit", settings);
  EXPECT_EQ(game::Game::DecryptAdID("pub/unit"), "pub/unit");
  // The flag decides, not the look of the text: with it off, even a real cipher text comes back
  // unchanged.
  EXPECT_EQ(game::Game::DecryptAdID(enciphered), enciphered);
  game::Game::didEncryptAdIDs = true;
  EXPECT_EQ(game::Game::DecryptAdID(""), "");
}

TEST_F(AdIdCipher, WithoutTheSettingsOrWithOtherOnesTheUnitIsDisabled) {
  game::Game::didEncryptAdIDs = true;
  // Enciphered under the fixture's settings, before the loop replaces them.
  const std::string enciphered = ads::encryptAdId("pub/unit", *ads::loadAdCipherSettings());
  struct Case {
    const char* passphrase;
    const char* salt;
  };
  // In order: no settings, a salt of 4 digits instead of 24, another passphrase, and another salt
  // of the right length.
  for (const Case& c : {Case{nullptr, nullptr}, Case{kPassphrase, "0011"}, Case{"other123", kSalt},
                        Case{kPassphrase, "ffffffffffffffffffffffff"}}) {
    c.passphrase ? ::setenv("GINRUMMY_AD_PASSPHRASE", c.passphrase, 1) : ::unsetenv("GINRUMMY_AD_PASSPHRASE");
    c.salt ? ::setenv("GINRUMMY_AD_SALT", c.salt, 1) : ::unsetenv("GINRUMMY_AD_SALT");
    EXPECT_EQ(game::Game::DecryptAdID(enciphered), "") << (c.passphrase ? c.passphrase : "none");
  }
  // Text that is not Base64 of a cipher text.
  ::setenv("GINRUMMY_AD_PASSPHRASE", kPassphrase, 1);
  ::setenv("GINRUMMY_AD_SALT", kSalt, 1);
  // The last entry loses its final Base64 group of four characters, so its length still fits
  // Base64 but the cipher text is cut short.
  for (const std::string& bad :
       std::vector<std::string>{"pub/unit", "AAAA", "====", enciphered.substr(0, enciphered.size() - 4)})
    EXPECT_EQ(game::Game::DecryptAdID(bad), "") << bad;
}

TEST_F(AdIdCipher, TheSettingsFileServesWhenTheEnvironmentDoesNot) {
  ::unsetenv("GINRUMMY_AD_PASSPHRASE");
  ::unsetenv("GINRUMMY_AD_SALT");
  std::filesystem::create_directories(home.path() / "ginrummy");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // it is loaded. One setting has spaces round its equals sign and the other has none.
  std::ofstream(home.path() / "ginrummy" / "ad-settings")
      << "# deployment\npassphrase = " << kPassphrase << "\nsalt=" << kSalt << "\n";
  const auto fromFile = ads::loadAdCipherSettings();
  ASSERT_TRUE(fromFile);
  const auto fromValues = ads::adCipherSettingsFrom(kPassphrase, kSalt, {}, nullptr);
  ASSERT_TRUE(fromValues);
  // Enciphering with one set of settings and deciphering with the other shows that the file was
  // read to the same values.
  EXPECT_EQ(ads::decryptAdId(ads::encryptAdId("pub/x", *fromValues), *fromFile), "pub/x");
}

}  // namespace
}  // namespace adstest
