/*
 * Reads the built sound files back and holds them to the generator's own lists and limits: which
 * files exist, how the effects are named, and how long, loud and smooth at the edges the sounds
 * are. Files go through readBytes and readWav, and the two helpers below reduce the samples to a
 * peak or an average loudness.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "AssetSet.h"
#include "FileReaders.h"
#include "MusicLoop.h"
#include "SoundClips.h"

using namespace assettest;

namespace {

const std::filesystem::path ASSETS = GINRUMMY_BUILD_ASSET_DIR;

// Works in int because a sample of -32768 has the magnitude 32768, which int16_t cannot hold. No
// samples give 0.
int peakOf(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
  return peak;
}

// Root mean square over samples[from, from + count). The range must lie inside the vector and
// count must not be 0. The sum is a double because three squares of 32767 already overflow a
// 32-bit int.
double rmsOf(const std::vector<int16_t>& samples, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count; ++i) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / double(count));
}

}  // namespace

TEST(SoundAssetsTest, EveryFileTheGeneratorListsIsInTheBuild) {
  for (const auto& path : assetgen::assetPaths()) EXPECT_TRUE(std::filesystem::is_regular_file(ASSETS / path)) << path;
}

// The sound manager loads "FX/" + the AudioClips member's name.
TEST(SoundAssetsTest, EffectsAreNamedAfterTheAudioClipsMembersInOrder) {
  const std::vector<std::string_view> audioClips = {"ButtonTap",   "CardDeal", "CardDraw", "CoinJingle", "coinSlide",
                                                    "CoinTick",    "Hit",      "Knock",    "LevelLose",  "LevelWin",
                                                    "MessagePing", "slide",    "Slide",    "Spread"};
  EXPECT_EQ(std::vector<std::string_view>(assetgen::EFFECT_NAMES.begin(), assetgen::EFFECT_NAMES.end()), audioClips);
}

TEST(SoundAssetsTest, EffectsAreShortAudibleUnclippedAndStartAndEndInSilence) {
  for (auto name : assetgen::EFFECT_NAMES) {
    auto file = ASSETS / "FX" / (std::string(name) + ".wav");
    auto wav = readWav(readBytes(file));
    SCOPED_TRACE(file.string());
    ASSERT_EQ(wav.error, "");
    // seconds() divides the sample count by the rate and ignores channels, so the lengths checked
    // below hold only for mono.
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.sampleRate, assetgen::EFFECT_SAMPLE_RATE);
    EXPECT_GE(wav.seconds(), 0.04);
    EXPECT_LE(wav.seconds(), 2.5);
    int peak = peakOf(wav.samples);
    // Multiplying before dividing keeps the limits exact in integers: 9830 here and 31128 below.
    EXPECT_GT(peak, 32767 * 3 / 10) << "too quiet";
    EXPECT_LT(peak, 32767 * 95 / 100) << "clipped or at the limit";
    EXPECT_LT(std::abs(int(wav.samples.front())), 100) << "clicks at the start";
    EXPECT_LT(std::abs(int(wav.samples.back())), 100) << "clicks at the end";
  }
}

// Where file names ignore case, both paths would open one file and the samples would be equal.
TEST(SoundAssetsTest, TheTwoSlidesDifferOnlyInCaseOfName) {
  auto soft = readWav(readBytes(ASSETS / "FX/slide.wav"));
  auto bright = readWav(readBytes(ASSETS / "FX/Slide.wav"));
  ASSERT_FALSE(soft.samples.empty());
  EXPECT_NE(soft.samples, bright.samples);
}

TEST(SoundAssetsTest, MusicIsACalmSeamlessLoop) {
  auto wav = readWav(readBytes(ASSETS / "music/background.wav"));
  ASSERT_EQ(wav.error, "");
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.sampleRate, assetgen::MUSIC_SAMPLE_RATE);
  EXPECT_GE(wav.seconds(), 20.0);
  EXPECT_LE(wav.seconds(), 30.0);
  int peak = peakOf(wav.samples);
  EXPECT_GT(peak, 32767 * 3 / 10);
  EXPECT_LT(peak, 32767 * 9 / 10);

  // Across the seam the wave moves no more than it does between any two
  // neighbouring samples inside, and the loudness carries on.
  const auto& s = wav.samples;
  // The differences are taken in int, so even a jump from -32768 to 32767 counts in full as 65535.
  int largestStep = 0;
  for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
  // Half a second from each end. Averages of 3000 and 1000 give a ratio of 3.0 and fail; a silent
  // tail divides by zero, gives infinity and fails too.
  size_t window = size_t(wav.sampleRate) / 2;
  double head = rmsOf(s, 0, window), tail = rmsOf(s, s.size() - window, window);
  EXPECT_GT(head, 0.0);
  EXPECT_LT(std::max(head, tail) / std::min(head, tail), 3.0);
}
