#pragma once
// Why a localization table could not be loaded, and where.
#include <string>

namespace localization {

struct LoadError {
  std::string file;
  int line = 0;    // 1-based; 0 when the fault has no position (file unreadable)
  int column = 0;  // 1-based, in characters
  std::string what;

  // "file:line:column: what", or "file: what" without a position.
  std::string message() const;
};

}  // namespace localization
