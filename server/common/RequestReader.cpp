/*
 * Checks and reads members of a JSON request for handlers that test for faults once at the end.
 * Each reader returns an empty, zero or false value after a fault, so results must not be used
 * until ok() has been asked.
 */
#include "server/common/RequestReader.h"

namespace server {

namespace {

// "\"key\"" built by appending (prepending to a string trips a false GCC 12
// -Wrestrict warning in optimised builds).
std::string named(std::string_view key) {
  std::string out;
  out.reserve(key.size() + 2);
  out += '"';
  out.append(key);
  out += '"';
  return out;
}

}  // namespace

// The pointer leads into the request itself and is good only as long as that lives. A request that
// is not an object has no members to find.
const nlohmann::json* RequestReader::member(std::string_view key) const {
  const auto it = mRequest.find(key);
  return it == mRequest.end() ? nullptr : &*it;
}

void RequestReader::fail(std::string why) {
  // Later faults often follow from the first, so the first is kept. `why` must not be empty, since
  // ok() takes an empty text for no fault.
  if (mFault.empty()) mFault = std::move(why);
}

std::string RequestReader::text(std::string_view key, std::size_t maxLength, std::optional<std::string> fallback,
                                bool allowEmpty) {
  const auto* value = member(key);
  if (!value) {
    if (!fallback) fail(named(key) + " is missing");
    // The fallback is returned as given, without the length and emptiness checks below.
    return fallback.value_or("");
  }
  if (!value->is_string()) {
    fail(named(key) + " must be text");
    return {};
  }
  const auto& text = value->get_ref<const std::string&>();
  if (text.size() > maxLength) {
    fail(named(key) + " is longer than " + std::to_string(maxLength) + " bytes");
    return {};
  }
  if (text.empty() && !allowEmpty) {
    fail(named(key) + " is empty");
    return {};
  }
  return text;
}

std::int64_t RequestReader::integer(std::string_view key, std::int64_t min, std::int64_t max,
                                    std::optional<std::int64_t> fallback) {
  const auto* value = member(key);
  if (!value) {
    if (!fallback) fail(named(key) + " is missing");
    return fallback.value_or(0);
  }
  // Goes by the JSON type, not the value: 3 passes, but 3.0 is a floating-point number and is
  // refused.
  if (!value->is_number_integer()) {
    fail(named(key) + " must be a whole number");
    return 0;
  }
  const auto number = value->get<std::int64_t>();
  // Both ends are allowed: with 0 to 5, 5 passes and 6 is a fault.
  if (number < min || number > max) {
    fail(named(key) + " must be from " + std::to_string(min) + " to " + std::to_string(max));
    return 0;
  }
  return number;
}

bool RequestReader::flag(std::string_view key, std::optional<bool> fallback) {
  const auto* value = member(key);
  if (!value) {
    if (!fallback) fail(named(key) + " is missing");
    return fallback.value_or(false);
  }
  // Numbers and texts are not converted, so 1 and "true" are faults.
  if (!value->is_boolean()) {
    fail(named(key) + " must be true or false");
    return false;
  }
  return value->get<bool>();
}

std::vector<std::string> RequestReader::texts(std::string_view key, std::size_t maxCount, std::size_t maxLength) {
  const auto* value = member(key);
  if (!value) {
    fail(named(key) + " is missing");
    return {};
  }
  // The count is checked before any entry is copied.
  if (!value->is_array() || value->size() > maxCount) {
    fail(named(key) + " must be a list of at most " + std::to_string(maxCount) + " texts");
    return {};
  }
  std::vector<std::string> out;
  for (const auto& item : *value) {
    if (!item.is_string() || item.get_ref<const std::string&>().empty() ||
        item.get_ref<const std::string&>().size() > maxLength) {
      fail(named(key) + " holds an entry that is not text of 1 to " + std::to_string(maxLength) + " bytes");
      // One bad entry discards the whole list, so callers do not get a part of it.
      return {};
    }
    out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace server
