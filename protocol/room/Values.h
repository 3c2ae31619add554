#pragma once
// Typed values of remote-call arguments and custom properties. Each travels
// as a one-member JSON object whose key names the type, so an int never turns
// into a float and a player reference never into a number:
//   {"b":true}  {"i":42}  {"f":0.5}  {"s":"10,s,"}  {"p":2}   (p = actor number)
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "protocol/Limits.h"

namespace protocol {

struct PlayerRef {
  std::int32_t actor = 0;
  bool operator==(const PlayerRef&) const = default;
};

using Value = std::variant<bool, std::int32_t, float, std::string, PlayerRef>;

// Custom properties hold no player references; a null value in a change
// removes the key.
using PropertyMap = std::map<std::string, Value>;

inline nlohmann::json valueToJson(const Value& value) {
  struct Visitor {
    nlohmann::json operator()(bool v) const { return {{"b", v}}; }
    nlohmann::json operator()(std::int32_t v) const { return {{"i", v}}; }
    nlohmann::json operator()(float v) const { return {{"f", v}}; }
    nlohmann::json operator()(const std::string& v) const { return {{"s", v}}; }
    nlohmann::json operator()(PlayerRef v) const { return {{"p", v.actor}}; }
  };
  return std::visit(Visitor{}, value);
}

// Accepts exactly the shapes above; anything else (two members, a wrong
// type, an int out of 32-bit range, a non-finite float, text longer than
// maxTextLength) gives nothing.
inline std::optional<Value> valueFromJson(const nlohmann::json& json,
                                          std::size_t maxTextLength = limits::maxArgumentTextLength) {
  if (!json.is_object() || json.size() != 1) return std::nullopt;
  const auto member = json.begin();
  const std::string& key = member.key();
  const nlohmann::json& v = member.value();
  if (key == "b") {
    if (!v.is_boolean()) return std::nullopt;
    return Value{v.get<bool>()};
  }
  if (key == "i" || key == "p") {
    if (!v.is_number_integer()) return std::nullopt;
    const auto n = v.get<std::int64_t>();
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
      return std::nullopt;
    }
    if (key == "p") return Value{PlayerRef{static_cast<std::int32_t>(n)}};
    return Value{static_cast<std::int32_t>(n)};
  }
  if (key == "f") {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return Value{static_cast<float>(d)};
  }
  if (key == "s") {
    if (!v.is_string() || v.get_ref<const std::string&>().size() > maxTextLength) return std::nullopt;
    return Value{v.get<std::string>()};
  }
  return std::nullopt;
}

inline nlohmann::json propertiesToJson(const PropertyMap& props) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : props) out[key] = valueToJson(value);
  return out;
}

// A property change: present values set keys, absent (null) values remove them.
using PropertyChange = std::map<std::string, std::optional<Value>>;

// Reads a property object within the limits; nulls are allowed only when
// allowRemovals is set. Gives nothing for any fault.
inline std::optional<PropertyChange> propertyChangeFromJson(const nlohmann::json& json, bool allowRemovals) {
  if (!json.is_object() || json.size() > limits::maxPropertiesPerMap) return std::nullopt;
  PropertyChange change;
  for (const auto& [key, v] : json.items()) {
    if (key.empty() || key.size() > limits::maxPropertyKeyLength) return std::nullopt;
    if (v.is_null()) {
      if (!allowRemovals) return std::nullopt;
      change[key] = std::nullopt;
      continue;
    }
    auto value = valueFromJson(v, limits::maxPropertyTextLength);
    if (!value || std::holds_alternative<PlayerRef>(*value)) return std::nullopt;
    change[key] = std::move(*value);
  }
  return change;
}

inline nlohmann::json propertyChangeToJson(const PropertyChange& change) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : change) out[key] = value ? valueToJson(*value) : nlohmann::json(nullptr);
  return out;
}

inline void applyPropertyChange(PropertyMap& props, const PropertyChange& change) {
  for (const auto& [key, value] : change) {
    if (value) {
      props[key] = *value;
    } else {
      props.erase(key);
    }
  }
}

}  // namespace protocol
