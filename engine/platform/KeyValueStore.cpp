/*
 * Keeps typed values in memory under text keys and stores them as one JSON file. The constructor
 * loads the file; after that getters and setters work on the map alone, and changes reach the disk
 * through save(). A file that fails any check is rejected whole: setAside() moves it away and the
 * store starts empty. If it cannot be moved, saving is blocked so that it is not overwritten.
 */
#include "engine/platform/KeyValueStore.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

// File layout: {"format": 1, "values": {"coins": {"int": 120},
//                "volume": {"float": 0.5}, "name": {"text": "Ann"}}}
// Each value names its type, so an integer never comes back as a float.

namespace engine {
namespace {

using Json = nlohmann::json;

// Written by save() and demanded by load(): with another number here, existing files would be set
// aside as unknown.
constexpr int kFormat = 1;

// Thrown for faults of content, and caught in load() by the same handler as the JSON library's own
// exceptions.
struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : mFile(std::move(file)) { load(); }

void KeyValueStore::setAside(const std::string& reason) {
  // load() may have stored some values before it met the fault; none of them are kept.
  mValues.clear();
  std::string error;
  mKeptAside = keepAside(mFile, error);
  if (mKeptAside) {
    log::warning("the store " + mFile.string() + " was unreadable (" + reason + "); kept it as " +
                 mKeptAside->string() + " and started empty");
    return;
  }
  mWritable = false;
  log::warning("the store " + mFile.string() + " was unreadable (" + reason + ") and could not be kept aside (" +
               error + "); it stays untouched and nothing will be saved");
}

void KeyValueStore::load() {
  std::error_code ec;
  // Looks at the link itself, so a dangling link goes on to the read instead of passing for a
  // missing file. A missing file is no fault: the store just starts empty.
  if (!std::filesystem::exists(std::filesystem::symlink_status(mFile, ec))) return;

  std::string error;
  const std::optional<std::string> content = readWholeFile(mFile, error);
  if (!content) {
    setAside(error);
    return;
  }
  try {
    const Json root = Json::parse(*content);
    // Compared as JSON: a "format" of any number or type is only unknown, never converted.
    if (!root.is_object() || !root.contains("format") || root["format"] != Json(kFormat)) {
      throw Fault("unknown format");
    }
    // Throws when "values" is absent, which ends in the handler below like the other faults.
    const Json& values = root.at("values");
    if (!values.is_object()) throw Fault("no values");
    for (const auto& [key, entry] : values.items()) {
      if (!entry.is_object() || entry.size() != 1) throw Fault("malformed value '" + key + "'");
      // A number the value's type cannot hold is a fault of the file, not a
      // value to wrap around or to turn into an infinity (which would then
      // be saved as null and make the store's own file unreadable).
      if (const auto it = entry.find("int"); it != entry.end() && it->is_number_integer()) {
        // The parser holds non-negative integers as unsigned, so each kind is compared in its own
        // type: 2147483648 is refused by the first test, -2147483649 by the second.
        const bool fits = it->is_number_unsigned()
                              ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                              : it->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                    it->get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) throw Fault("value '" + key + "' is out of range");
        mValues[key] = it->get<int>();
      } else if (const auto it2 = entry.find("float"); it2 != entry.end() && it2->is_number()) {
        const double wide = it2->get<double>();
        // Checked before narrowing: 1e39 is a valid double but above the largest float, about
        // 3.4e38. Written as a negated comparison so that NaN would fail too.
        if (!(std::fabs(wide) <= std::numeric_limits<float>::max())) throw Fault("value '" + key + "' is out of range");
        mValues[key] = static_cast<float>(wide);
      } else if (const auto it3 = entry.find("text"); it3 != entry.end() && it3->is_string()) {
        mValues[key] = it3->get<std::string>();
      } else {
        throw Fault("malformed value '" + key + "'");
      }
    }
  } catch (const std::exception& fault) {
    setAside(fault.what());
  }
}

// Types are not converted: a key stored as a float gives the fallback here, just as a missing key
// does. The other getters follow the same rule.
int KeyValueStore::getInt(std::string_view key, int fallback) const {
  const auto it = mValues.find(key);
  if (it == mValues.end()) return fallback;
  const int* value = std::get_if<int>(&it->second);
  return value != nullptr ? *value : fallback;
}

float KeyValueStore::getFloat(std::string_view key, float fallback) const {
  const auto it = mValues.find(key);
  if (it == mValues.end()) return fallback;
  const float* value = std::get_if<float>(&it->second);
  return value != nullptr ? *value : fallback;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view fallback) const {
  const auto it = mValues.find(key);
  if (it == mValues.end()) return std::string(fallback);
  const std::string* value = std::get_if<std::string>(&it->second);
  return value != nullptr ? *value : std::string(fallback);
}

// Replaces the type along with the value, so after setInt() a getFloat() on the same key gives its
// fallback.
void KeyValueStore::setInt(std::string_view key, int value) { mValues.insert_or_assign(std::string(key), value); }

void KeyValueStore::setFloat(std::string_view key, float value) {
  // JSON has no infinity or NaN; either would be written as null, and the next load() would reject
  // the whole file. The key keeps its earlier value.
  if (!std::isfinite(value)) {
    log::warning("the store refused a non-finite value for '" + std::string(key) + "'");
    return;
  }
  mValues.insert_or_assign(std::string(key), value);
}

void KeyValueStore::setString(std::string_view key, std::string value) {
  mValues.insert_or_assign(std::string(key), std::move(value));
}

bool KeyValueStore::hasKey(std::string_view key) const { return mValues.find(key) != mValues.end(); }

void KeyValueStore::deleteKey(std::string_view key) {
  if (const auto it = mValues.find(key); it != mValues.end()) mValues.erase(it);
}

void KeyValueStore::deleteAll() { mValues.clear(); }

// False means the file was not written; the values stay in memory either way.
bool KeyValueStore::save() {
  if (!mWritable) {
    log::warning("the store " + mFile.string() + " was not saved: its unreadable file could not be kept aside");
    return false;
  }
  Json values = Json::object();
  for (const auto& [key, value] : mValues) {
    if (const int* i = std::get_if<int>(&value)) {
      values[key] = {{"int", *i}};
    } else if (const float* f = std::get_if<float>(&value)) {
      // Widening to double is exact, so the value survives the round trip: 0.1f is written as
      // 0.10000000149011612 and narrows to the same float.
      values[key] = {{"float", *f}};
    } else {
      values[key] = {{"text", std::get<std::string>(value)}};
    }
  }
  const Json root = {{"format", kFormat}, {"values", std::move(values)}};
  // Bytes that are not valid UTF-8 are written as the replacement character; by default dump()
  // would throw on them. Such text therefore comes back changed.
  const std::string error = writeFileAtomically(mFile, root.dump(1, ' ', false, Json::error_handler_t::replace) + "\n");
  if (error.empty()) return true;
  log::warning("the store was not saved: " + error);
  return false;
}

}  // namespace engine
