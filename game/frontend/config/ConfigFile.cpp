/*
 * Reads JSON configuration and hands out its fields with their types and ranges checked. Text goes
 * through parseJsonText, which turns the library's exceptions into ConfigError, and a FieldReader
 * then wraps one object of the result. Its getters look a key up through at() and report trouble
 * through fail(), so a message names both the place and the field. No getter has a default: a
 * missing field is an error.
 */
#include "frontend/config/ConfigFile.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

namespace game::config {

namespace {

// Line and column (from 1) of a byte offset.
std::string positionOf(const std::string& text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Returns -1 for anything but a hex digit, which parseColor tests for.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Binary mode keeps the bytes as they are on disk, so reported positions match the file.
nlohmann::json readJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ConfigError(file.string() + ": cannot be read");
  std::stringstream buffer;
  buffer << in.rdbuf();
  return parseJsonText(buffer.str(), file.string());
}

nlohmann::json parseJsonText(const std::string& text, const std::string& name) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    // The byte counts from 1 and points just past the fault.
    size_t offset = error.byte > 0 ? size_t(error.byte - 1) : 0;
    throw ConfigError(name + ": not valid JSON at " + positionOf(text, offset));
  } catch (const nlohmann::json::exception& error) {
    // A number too large for a double (1E400) is refused as out of range.
    throw ConfigError(name + ": not valid JSON (" + error.what() + ")");
  }
}

FieldReader::FieldReader(const nlohmann::json& object, std::string where) : mObject(object), mWhere(std::move(where)) {
  if (!mObject.is_object()) throw ConfigError(mWhere + ": expected an object");
}

void FieldReader::fail(const char* key, const std::string& problem) const {
  throw ConfigError(mWhere + ": field \"" + key + "\" " + problem);
}

// The reference points into the wrapped JSON, so it is good only as long as that object. fail()
// throws, so the end iterator is not dereferenced.
const nlohmann::json& FieldReader::at(const char* key) const {
  auto it = mObject.find(key);
  if (it == mObject.end()) fail(key, "is missing");
  return *it;
}

std::string FieldReader::text(const char* key) const {
  const nlohmann::json& value = at(key);
  if (!value.is_string()) fail(key, "must be a text");
  return value.get<std::string>();
}

int FieldReader::integer(const char* key) const {
  const nlohmann::json& value = at(key);
  // The JSON type decides, not the value: 5 passes, while 5.0 is stored as a floating-point number
  // and is refused.
  if (!value.is_number_integer()) fail(key, "must be a whole number");
  // A number past int would otherwise come back cut to another number.
  if (value.is_number_unsigned() ? value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max())
                                 : (value.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                    value.get<std::int64_t>() > std::numeric_limits<int>::max()))
    fail(key, "is out of range");
  return value.get<int>();
}

float FieldReader::number(const char* key) const {
  const nlohmann::json& value = at(key);
  if (!value.is_number()) fail(key, "must be a number");
  // Converting a double past float's range is undefined.
  const double wide = value.get<double>();
  // Written as a negated <= so that NaN, which fails every comparison, is refused too.
  if (!(std::fabs(wide) <= double(std::numeric_limits<float>::max()))) fail(key, "is out of range");
  return float(wide);
}

bool FieldReader::flag(const char* key) const {
  const nlohmann::json& value = at(key);
  if (!value.is_boolean()) fail(key, "must be true or false");
  return value.get<bool>();
}

rules::Color FieldReader::color(const char* key) const {
  bool ok = false;
  rules::Color parsed = parseColor(text(key), ok);
  if (!ok) fail(key, "must be a colour written #RRGGBB or #RRGGBBAA");
  return parsed;
}

std::vector<std::string> FieldReader::texts(const char* key) const {
  const nlohmann::json& value = at(key);
  if (!value.is_array()) fail(key, "must be a list of texts");
  std::vector<std::string> out;
  // One entry of another type refuses the whole list; an empty list is accepted.
  for (const nlohmann::json& item : value) {
    if (!item.is_string()) fail(key, "must be a list of texts");
    out.push_back(item.get<std::string>());
  }
  return out;
}

// Does not throw: ok tells a failure apart from a colour that equals the default one returned with
// it.
rules::Color parseColor(const std::string& text, bool& ok) {
  ok = false;
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return {};
  int channels[4] = {0, 0, 0, 255};
  // Each step reads the two digits after i, and alpha stays 255 unless given: #FF8000 gives 255,
  // 128, 0, 255.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return {};
    channels[i / 2] = high * 16 + low;
  }
  ok = true;
  return rules::Color{uint8_t(channels[0]), uint8_t(channels[1]), uint8_t(channels[2]), uint8_t(channels[3])};
}

}  // namespace game::config
