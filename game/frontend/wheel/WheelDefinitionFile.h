#pragma once
// Reading a wheel from JSON (assets/config/wheel.json):
//
//   { "turnCost": 300,
//     "freeTurnWait": { "hours": 24, "minutes": 0, "seconds": 0 },
//     "sectors": [ { "coins": 200, "weight": 18, "color": "#2E7D32" }, ... ] }
//
// "turnCost" and "freeTurnWait" may be left out (300 coins, 10 seconds, the
// component's own defaults); the shipped wheel gives one free turn a day.
// Any fault is a WheelFileError naming the file and the field.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "frontend/wheel/FortuneWheelSector.h"

namespace game::wheel {

class WheelFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

WheelDefinition loadWheelDefinition(const std::filesystem::path& file);
// `where` names the source in error messages.
WheelDefinition parseWheelDefinition(const std::string& text, const std::string& where);

// The shipped wheel in the source tree's assets.
std::filesystem::path defaultWheelFile();

}  // namespace game::wheel
