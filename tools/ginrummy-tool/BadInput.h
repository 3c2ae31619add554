#pragma once
#include <stdexcept>
#include <string>

namespace tool {

// Input the tool refuses; the message says what was wrong.
class BadInput : public std::runtime_error {
 public:
  explicit BadInput(const std::string& message);
};

}  // namespace tool
