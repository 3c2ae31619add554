/*
 * Checks the built avatar pictures: their names, their round shape with soft edges, and that any
 * two differ clearly. The suite reads every named PNG once into a shared map, and the picture
 * tests only look at that map. A picture that cannot be read does not stop the loading; its error
 * is asserted on in the badge test before any pixel is looked up.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "Avatars.h"
#include "FileReaders.h"

using namespace assettest;

namespace {

class AvatarAssetsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (auto name : assetgen::AVATAR_NAMES) {
      auto file = std::filesystem::path(GINRUMMY_BUILD_ASSET_DIR) / "avatars" / (std::string(name) + ".png");
      pictures()[std::string(name)] = readPng(readBytes(file));
    }
  }
  // The map is a static inside the function, so it is built on first use and stays filled for all
  // tests of the suite.
  static std::map<std::string, Png>& pictures() {
    static std::map<std::string, Png> loaded;
    return loaded;
  }
};

// Pixels are four bytes in row order with alpha last, hence the + 3. Nothing checks the range, so
// x and y must lie inside the picture.
uint8_t alphaAt(const Png& png, int x, int y) { return png.rgba[(size_t(y) * size_t(png.width) + size_t(x)) * 4 + 3]; }

}  // namespace

TEST_F(AvatarAssetsTest, GuestAvatarsAreNamedForBothGuestTypes) {
  // One guest type uses 1 to 7, the other 9 to 15; there is no 8.
  std::vector<std::string> expected;
  for (int n = 1; n <= 15; ++n) {
    if (n != 8) expected.push_back(std::to_string(n));
  }
  EXPECT_EQ(std::vector<std::string>(assetgen::AVATAR_NAMES.begin(), assetgen::AVATAR_NAMES.end()), expected);
}

TEST_F(AvatarAssetsTest, EachIsARoundBadgeWithSmoothEdges) {
  for (const auto& [name, png] : pictures()) {
    SCOPED_TRACE("avatar " + name);
    ASSERT_EQ(png.error, "");
    ASSERT_EQ(png.width, assetgen::AVATAR_SIZE);
    ASSERT_EQ(png.height, assetgen::AVATAR_SIZE);
    int last = assetgen::AVATAR_SIZE - 1, mid = assetgen::AVATAR_SIZE / 2;
    for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) EXPECT_EQ(alphaAt(png, x, y), 0);
    EXPECT_EQ(alphaAt(png, mid, mid), 255);
    EXPECT_EQ(alphaAt(png, mid, 10), 255);
    // The rim is anti-aliased: partly covered pixels lie between the outside and the badge.
    int partial = 0;
    // Walks the middle row from the left edge to the centre, which crosses the rim once.
    for (int x = 0; x < mid; ++x) partial += alphaAt(png, x, mid) > 0 && alphaAt(png, x, mid) < 255;
    EXPECT_GE(partial, 1);
  }
}

TEST_F(AvatarAssetsTest, NoTwoLookAlike) {
  for (auto a = pictures().begin(); a != pictures().end(); ++a) {
    // Starting after a compares each pair once and never a picture with itself: 14 pictures make
    // 91 pairs.
    for (auto b = std::next(a); b != pictures().end(); ++b) {
      const auto& x = a->second.rgba;
      const auto& y = b->second.rgba;
      ASSERT_EQ(x.size(), y.size());
      double difference = 0;
      for (size_t i = 0; i < x.size(); ++i) difference += std::abs(int(x[i]) - int(y[i]));
      // The mean difference per byte, alpha included, on a scale of 0 to 255; 12 is a little under
      // 5 percent.
      EXPECT_GT(difference / double(x.size()), 12.0) << a->first << " and " << b->first;
    }
  }
}
