/*
 * Passes the text to the base library's UTF-8 upper-casing as is.
 */
#include "frontend/ui/TextCase.h"

#include "base/Utf8.h"

namespace game::frontend {

std::string toUpperCase(std::string_view utf8) { return base::utf8::toUpper(utf8); }

}  // namespace game::frontend
