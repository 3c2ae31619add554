#pragma once

#include <string>
#include <string_view>

namespace engine::input {

// The text with every byte that is not part of a well-formed UTF-8 sequence
// dropped (overlong forms, surrogates and code points past U+10FFFF count as
// ill-formed), and NUL dropped too: receivers hand text on to C APIs.
std::string validUtf8(std::string_view text);

}  // namespace engine::input
