/*
 * Pulls typed members out of a JSON body. The readers go through member(), which treats a JSON
 * null like an absent member, and then check type and limits. A failed check is recorded by
 * reject() under the field's name and the reader returns nothing or its fallback, so several bad
 * fields can be gathered. Callers read their fields first, then ask ok() before using a required
 * value, and answer with error() when it is false.
 */
#include "server/backend/RequestFields.h"

#include <limits>

namespace server::backend {

const nlohmann::json* RequestFields::member(const char* name, bool required) {
  const auto found = mBody.find(name);
  if (found == mBody.end() || found->is_null()) {
    if (required) reject(name, "is required");
    return nullptr;
  }
  return &*found;
}

std::optional<std::string> RequestFields::text(const char* name, bool required, std::size_t maxBytes) {
  const auto* value = member(name, required);
  if (!value) return std::nullopt;
  if (!value->is_string()) {
    reject(name, "must be a string");
    return std::nullopt;
  }
  const auto& result = value->get_ref<const std::string&>();
  if (result.size() > maxBytes) {
    reject(name, "is longer than " + std::to_string(maxBytes) + " bytes");
    return std::nullopt;
  }
  return result;
}

std::optional<std::int64_t> RequestFields::integer(const char* name, bool required, std::int64_t min,
                                                   std::int64_t max) {
  const auto* value = member(name, required);
  if (!value) return std::nullopt;
  // A number written as 5.0 is parsed as a float and refused here, while signed and unsigned
  // integers both pass.
  if (!value->is_number_integer()) {
    reject(name, "must be a whole number");
    return std::nullopt;
  }
  // Unsigned numbers above the signed range arrive as unsigned.
  if (value->is_number_unsigned() &&
      value->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    reject(name, "is out of range");
    return std::nullopt;
  }
  // Reached only when the number fits int64_t, so a value such as 2^63 cannot wrap to a negative
  // one and pass the range test.
  const auto number = value->get<std::int64_t>();
  if (number < min || number > max) {
    reject(name, "must be between " + std::to_string(min) + " and " + std::to_string(max));
    return std::nullopt;
  }
  return number;
}

// A wrong type returns the fallback too but is recorded, so ok() tells it from an absent member.
bool RequestFields::flag(const char* name, bool fallback) {
  const auto* value = member(name, false);
  if (!value) return fallback;
  if (!value->is_boolean()) {
    reject(name, "must be true or false");
    return fallback;
  }
  return value->get<bool>();
}

std::optional<std::vector<std::string>> RequestFields::textList(const char* name, std::size_t maxItems,
                                                                std::size_t maxBytes) {
  const auto* value = member(name, false);
  if (!value) return std::nullopt;
  if (!value->is_array() || value->size() > maxItems) {
    reject(name, "must be a list of at most " + std::to_string(maxItems) + " strings");
    return std::nullopt;
  }
  std::vector<std::string> items;
  for (const auto& item : *value) {
    if (!item.is_string() || item.get_ref<const std::string&>().size() > maxBytes) {
      reject(name, "must hold strings of at most " + std::to_string(maxBytes) + " bytes");
      return std::nullopt;
    }
    items.push_back(item.get<std::string>());
  }
  return items;
}

// The pointer leads into the request body and must not outlive it.
const nlohmann::json* RequestFields::object(const char* name, bool required) {
  const auto* value = member(name, required);
  if (!value) return nullptr;
  if (!value->is_object()) {
    reject(name, "must be an object");
    return nullptr;
  }
  return value;
}

void RequestFields::reject(const std::string& name, const std::string& problem) {
  mError.details[name].push_back(problem);
}

// Joins the gathered problems into one text: a missing amount alone gives "invalid request: amount
// is required", with the last semicolon removed.
ApiError RequestFields::error() const {
  ApiError error = mError;
  error.code = ErrorCode::InvalidRequest;
  error.message = "invalid request:";
  for (const auto& [field, problems] : mError.details) {
    for (const auto& problem : problems) error.message += " " + field + " " + problem + ";";
  }
  if (!error.message.empty() && error.message.back() == ';') error.message.pop_back();
  return error;
}

}  // namespace server::backend
