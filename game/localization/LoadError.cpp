/*
 * Formats a load error as one line, dropping the column along with the line.
 */
#include "LoadError.h"

namespace localization {

std::string LoadError::message() const {
  if (line <= 0) return file + ": " + what;
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what;
}

}  // namespace localization
