/*
 * Passes the message to std::runtime_error, whose what() returns it.
 */
#include "BadInput.h"

namespace tool {

BadInput::BadInput(const std::string& message) : std::runtime_error(message) {}

}  // namespace tool
