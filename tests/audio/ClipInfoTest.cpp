/*
 * Checks which files readClipSeconds can measure and what length it reports. Each case builds its
 * bytes in memory, the one test body writes them to a fresh folder and reads them back, and a case
 * without a value expects the reader to give none.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SoundFiles.h"
#include "engine/audio/ClipInfo.h"
#include "tests/support/TempFolder.h"

namespace audiotest {
namespace {

using testsupport::TempFolder;

using engine::audio::readClipSeconds;

struct LengthCase {
  const char* name;
  std::function<std::vector<unsigned char>()> bytes;  // empty function: no file at all
  std::optional<double> seconds;

  // GoogleTest finds this by name and prints the case's name in place of its raw bytes.
  friend void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }
};

class EngineAudioClipLength : public testing::TestWithParam<LengthCase> {};

TEST_P(EngineAudioClipLength, ReadsTheLengthOfWavAndOggVorbisOnly) {
  const LengthCase& c = GetParam();
  TempFolder folder;
  // The name has no extension, so only the bytes can tell the reader what the file is.
  const auto path = folder / "clip";
  if (c.bytes) writeFile(path, c.bytes());
  const std::optional<double> seconds = readClipSeconds(path);
  // Fatal on a mismatch, so both optionals hold a value when they are dereferenced below.
  ASSERT_EQ(seconds.has_value(), c.seconds.has_value());
  if (seconds) {
    // One frame at 22050 Hz lasts about 0.00005 s, so the tolerance covers a length rounded to
    // whole frames.
    EXPECT_NEAR(*seconds, *c.seconds, 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineAudioClipLength,
    testing::Values(LengthCase{"wav", [] { return wavBytes({.seconds = 0.5}); }, 0.5},
                    LengthCase{"wavWithOddChunkBeforeFormat",
                               [] { return wavBytes({.seconds = 0.3, .extraChunkFirst = true}); }, 0.3},
                    LengthCase{"oggVorbis", [] { return oggVorbisHeaderBytes(44100, 88200); }, 2.0},
                    LengthCase{"wavDataBeforeFormat", [] { return wavBytes({.dataBeforeFormat = true}); },
                               std::nullopt},
                    LengthCase{"wavCutInItsHeader",
                               [] {
                                 std::vector<unsigned char> bytes = wavBytes({});
                                 // Twenty bytes end just after the format chunk's size field: 12
                                 // for RIFF, size and WAVE, then 8 for the chunk's tag and size.
                                 // None of the format's own fields are left.
                                 bytes.resize(20);
                                 return bytes;
                               },
                               std::nullopt},
                    LengthCase{"notSound",
                               [] {
                                 return std::vector<unsigned char>{'h', 'e', 'l', 'l', 'o', ' ',
                                                                   'w', 'o', 'r', 'l', 'd', '!'};
                               },
                               std::nullopt},
                    LengthCase{"emptyFile", [] { return std::vector<unsigned char>{}; }, std::nullopt},
                    LengthCase{"missingFile", nullptr, std::nullopt}),
    [](const testing::TestParamInfo<LengthCase>& info) { return info.param.name; });

}  // namespace
}  // namespace audiotest
