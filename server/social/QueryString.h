#pragma once
// Reads one parameter of a request target's query ("?a=1&b=x%20y").
#include <optional>
#include <string>

namespace server::social {

std::optional<std::string> queryParameter(const std::string& target, const std::string& name);

}  // namespace server::social
