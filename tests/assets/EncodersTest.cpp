/*
 * Encodes small pictures and sounds and decodes them with the separate readers in FileReaders, so
 * a mistake in an encoder is not cancelled by the same mistake in its reader. The asset tests then
 * ask the generator for files by path and compare its bytes with those on disk.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "AssetSet.h"
#include "FileReaders.h"
#include "PngWriter.h"
#include "WavWriter.h"

using namespace assettest;

TEST(PngWriterTest, PixelsComeBackExactlyThroughAnIndependentReader) {
  const int width = 5, height = 3;
  std::vector<uint8_t> rgba(size_t(width * height * 4));
  // Byte 7, for example, is 7 × 37 + 101 = 360, stored as 104.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 37 + (i / 4) * 101);  // differences wrap past 255
  auto png = readPng(assetgen::encodePng(rgba, width, height));
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.width, width);
  EXPECT_EQ(png.height, height);
  EXPECT_EQ(png.rgba, rgba);
}

TEST(PngWriterTest, RefusesPixelsThatDoNotMatchTheSize) {
  EXPECT_THROW(assetgen::encodePng(std::vector<uint8_t>(10), 2, 2), std::invalid_argument);
  // An empty picture has the right number of bytes for 0 × 0, yet it is refused as well.
  EXPECT_THROW(assetgen::encodePng({}, 0, 0), std::invalid_argument);
}

TEST(WavWriterTest, WritesMonoSixteenBitPcmAndClampsOverloads) {
  auto wav = readWav(assetgen::encodeWav({0.0f, 1.0f, -1.0f, 2.0f, -3.0f, 0.5f}, 22050));
  ASSERT_EQ(wav.error, "");
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.sampleRate, 22050);
  EXPECT_EQ(wav.bitsPerSample, 16);
  // Full scale is 32767 on both sides, so -1 gives -32767 and not -32768. Half is 16383.5 and
  // rounds to 16384.
  EXPECT_EQ(wav.samples, (std::vector<int16_t>{0, 32767, -32767, 32767, -32767, 16384}));
}

TEST(AssetSetTest, OnlyOurOwnPathsMakeAnything) {
  for (const char* path : {"FX/Nope.wav", "FX/ButtonTap.png", "avatars/8.png", "avatars/0.png", "music/other.wav",
                           "../FX/ButtonTap.wav", ""}) {
    EXPECT_TRUE(assetgen::makeAsset(path).empty()) << path;
  }
}

// The build's files equal what the code makes now: the generator depends on
// nothing but its code and fixed seeds.
TEST(AssetSetTest, BuiltFilesMatchAFreshGeneration) {
  for (const char* path : {"FX/CardDeal.wav", "FX/CoinJingle.wav", "avatars/1.png", "avatars/15.png"}) {
    auto onDisk = readBytes(std::filesystem::path(GINRUMMY_BUILD_ASSET_DIR) / path);
    // A file that cannot be opened reads as empty, and so does an unknown path from makeAsset;
    // without this check the two would compare equal.
    EXPECT_FALSE(onDisk.empty()) << path;
    EXPECT_TRUE(onDisk == assetgen::makeAsset(path)) << path;
  }
}
