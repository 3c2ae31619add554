// The build's configuration file: any bytes are either a configuration or a
// ConfigError naming the file and the fault, never another exception, a crash
// or a number cut to another one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frontend/config/ConfigFile.h"
#include "frontend/config/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const auto config = game::config::GameData::parse(text, "GameData.json");
    if (config.rewardAdCoins < 0) __builtin_trap();
  } catch (const game::config::ConfigError& error) {
    // Every error names the file it came from.
    if (std::string(error.what()).rfind("GameData.json", 0) != 0) __builtin_trap();
  }
  return 0;
}
