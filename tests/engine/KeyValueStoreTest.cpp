/*
 * Checks that a key-value store kept in a JSON file gives back what was saved, and that no fault
 * costs the player data unnoticed. Values are set in memory, reach the disk through a temporary
 * file on save, and are read back by a second store opened on the same path. The parameterized
 * suites spoil either the temporary path before a save or the file itself before the store opens
 * it. Both then look at the files on disk as well as at what a store returns.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/support/TempFolder.h"

namespace enginetest {
namespace {

using engine::KeyValueStore;
using testing::HasSubstr;
using testsupport::readText;
using testsupport::TempFolder;
using testsupport::writeText;

class EngineStore : public testing::Test {
 protected:
  TempFolder folder;
  // Built from the folder above, so it must stay declared after it: members are initialized in the
  // order of their declaration.
  std::filesystem::path file = folder / "store.json";
};

TEST_F(EngineStore, ValuesSurviveASaveWithTheirTypes) {
  {
    // The block ends this store's life, so the one opened below can only know what was written to
    // the file.
    KeyValueStore store(file);
    store.setInt("coins", 1250);
    store.setFloat("volume", 0.35f);
    store.setString("name", "Ann \"the shark\" — ♠");
    // The byte 0xff is not valid in UTF-8, which JSON text requires, yet the save must still
    // succeed. Only the presence of the key is checked later, not its text.
    store.setString("junk", std::string("bad\xff byte"));
    store.setInt("gone", 1);
    store.deleteKey("gone");
    EXPECT_FALSE(std::filesystem::exists(file));  // nothing written before save
    ASSERT_TRUE(store.save());
  }
  EXPECT_FALSE(std::filesystem::exists(engine::temporaryPathFor(file)));

  KeyValueStore store(file);
  EXPECT_EQ(store.getInt("coins"), 1250);
  // Compared exactly: the float must come back as the same bits, not merely close.
  EXPECT_EQ(store.getFloat("volume"), 0.35f);
  EXPECT_EQ(store.getString("name"), "Ann \"the shark\" — ♠");
  EXPECT_TRUE(store.hasKey("junk"));
  EXPECT_FALSE(store.hasKey("gone"));
  EXPECT_EQ(store.getInt("volume", -1), -1);  // another type reads as the fallback
  EXPECT_EQ(store.getString("missing", "none"), "none");

  store.deleteAll();
  ASSERT_TRUE(store.save());
  EXPECT_FALSE(KeyValueStore(file).hasKey("coins"));
}

// One way to make a save fail. The function gets the path of the temporary file and puts something
// there that the store cannot write through.
struct WriteFault {
  const char* name;
  void (*inject)(const std::filesystem::path& temporary);

  friend void PrintTo(const WriteFault& c, std::ostream* os) { *os << c.name; }
};

class EngineStoreWriteFault : public EngineStore, public testing::WithParamInterface<WriteFault> {};

TEST_P(EngineStoreWriteFault, AFailedSaveLeavesThePreviousFileWhole) {
  // The case is recognized by its name, so renaming it in the list below would lose this skip on
  // systems without the device.
  if (std::string(GetParam().name) == "diskFull" && !std::filesystem::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full here";
  }
  KeyValueStore store(file);
  store.setInt("coins", 10);
  // This save must come before the fault is injected, or there would be no earlier file to keep.
  ASSERT_TRUE(store.save());
  const std::string before = readText(file);

  GetParam().inject(engine::temporaryPathFor(file));
  store.setInt("coins", 99);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(store.save());
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("not saved"));
  EXPECT_EQ(readText(file), before);
  // The store in memory already holds 99, but a new one reads the 10 that was last saved.
  EXPECT_EQ(KeyValueStore(file).getInt("coins"), 10);
}

// The two faults strike at different steps: a directory at the temporary path stops the file from
// being opened, while the link to /dev/full opens and then fails on writing. The names become part
// of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, EngineStoreWriteFault,
                         testing::Values(WriteFault{"temporaryCannotBeCreated",
                                                    [](const std::filesystem::path& t) {
                                                      std::filesystem::create_directory(t);
                                                    }},
                                         // Writes through the link fail as on a full disk.
                                         WriteFault{"diskFull",
                                                    [](const std::filesystem::path& t) {
                                                      std::filesystem::create_symlink("/dev/full", t);
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CorruptCase {
  const char* name;
  const char* content;

  friend void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }
};

class EngineStoreCorrupt : public EngineStore, public testing::WithParamInterface<CorruptCase> {};

// Opening a faulty file moves its content to another path and starts with an empty store, which
// can then be saved under the usual name without touching the copy.
TEST_P(EngineStoreCorrupt, AFaultyFileIsKeptAsideAndNamed) {
  const std::string content = GetParam().content;
  writeText(file, content);

  // The warning is printed while the store is being constructed, so capturing has to start before
  // that.
  testing::internal::CaptureStderr();
  KeyValueStore store(file);
  const std::string warning = testing::internal::GetCapturedStderr();

  ASSERT_TRUE(store.keptAside().has_value());
  EXPECT_THAT(warning, HasSubstr(store.keptAside()->string()));
  EXPECT_EQ(readText(*store.keptAside()), content);
  EXPECT_FALSE(store.hasKey("coins"));
  store.setInt("coins", 3);
  ASSERT_TRUE(store.save());
  EXPECT_EQ(KeyValueStore(file).getInt("coins"), 3);
  EXPECT_EQ(readText(*store.keptAside()), content);
}

// Ranges between plain damage and well-formed JSON with wrong values. For intOutOfRange,
// 4294967396 is 2^32 + 100, which cut to 32 bits would pass as a believable 100 coins.
INSTANTIATE_TEST_SUITE_P(
    Files, EngineStoreCorrupt,
    testing::Values(CorruptCase{"empty", ""}, CorruptCase{"torn", R"({"format": 1, "values": {"coins": {"in)"},
                    CorruptCase{"notAnObject", "[1, 2]"},
                    CorruptCase{"unknownFormat", R"({"format": 9, "values": {}})"},
                    CorruptCase{"mistypedValue", R"({"format": 1, "values": {"coins": {"int": "ten"}}})"},
                    // Would be an infinity, saved as null: the store's own file unreadable next time.
                    CorruptCase{"floatOutOfRange", R"({"format": 1, "values": {"volume": {"float": 2.5e106}}})"},
                    CorruptCase{"intOutOfRange", R"({"format": 1, "values": {"coins": {"int": 4294967396}}})"},
                    CorruptCase{"formatOutOfRange", R"({"format": 5.5e113, "values": {}})"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same path goes bad twice. If the second copy took the first one's name, the earlier content
// would be lost, so both names and both contents are compared.
TEST_F(EngineStore, ASecondFaultyFileGetsItsOwnName) {
  writeText(file, "first");
  const auto firstKept = KeyValueStore(file).keptAside();
  writeText(file, "second");
  testing::internal::CaptureStderr();
  const auto secondKept = KeyValueStore(file).keptAside();
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(firstKept && secondKept);
  EXPECT_NE(*firstKept, *secondKept);
  EXPECT_EQ(readText(*firstKept), "first");
  EXPECT_EQ(readText(*secondKept), "second");
}

}  // namespace
}  // namespace enginetest
