#pragma once
// JSON text from outside, read whole. nlohmann's reader takes a NUL byte for
// the end of its input, so "{...}\0anything" would pass as the object before
// the NUL; a raw NUL never belongs in JSON text (inside strings it is
// escaped), so text holding one is refused like any other malformed text.
#include <string_view>

#include <nlohmann/json.hpp>

namespace server {

// The value, or a discarded value (is_discarded()) for text that is not
// exactly one JSON value.
inline nlohmann::json parseJsonText(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return nlohmann::json(nlohmann::json::value_t::discarded);
  return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace server
