// The key-value store's file as the game finds it on disk: any content
// either opens (and then saves and opens again to the same values) or is
// kept aside with the store starting empty; never a crash or a throw.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"

namespace {

// Made on first use and removed at exit; never destroyed before that.
const std::filesystem::path& folder() {
  static const auto* path = [] {
    engine::log::setEnabled(false);
    auto* made = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                           ("ginrummy-fuzz-store-" + std::to_string(getpid())));
    std::filesystem::create_directories(*made);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder(), ignored);
    });
    return made;
  }();
  return *path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = folder() / engine::KeyValueStore::kFileName;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::KeyValueStore store(file);
  if (const auto& aside = store.keptAside()) {
    std::filesystem::remove(*aside);
    if (store.hasKey("anything")) __builtin_trap();
    return 0;
  }
  const std::string text = store.getString("name");
  const int number = store.getInt("coins");
  if (!store.save()) return 0;
  engine::KeyValueStore again(file);
  if (again.keptAside()) __builtin_trap();  // what it wrote itself must read back
  if (again.getString("name") != text || again.getInt("coins") != number) __builtin_trap();
  return 0;
}
