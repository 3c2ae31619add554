// The reward wheel's definition file: any bytes are either a wheel or a
// WheelFileError naming the fault, never another exception or a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frontend/wheel/WheelDefinitionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const auto wheel = game::wheel::parseWheelDefinition(text, "fuzz.json");
    if (wheel.TurnCost < 0) __builtin_trap();
  } catch (const game::wheel::WheelFileError&) {
  }
  return 0;
}
