#pragma once
// Reading the build's configuration files. A file that cannot be read or
// parsed, or that lacks a field or holds one of the wrong type, is an error
// that names the file and the position or field of the fault.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "rules/Color.h"

namespace game::config {

class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

nlohmann::json readJsonFile(const std::filesystem::path& file);
// The same for text already read; `name` stands for the file in errors.
nlohmann::json parseJsonText(const std::string& text, const std::string& name);

// Typed access to the fields of one object of one file.
class FieldReader {
 public:
  FieldReader(const nlohmann::json& object, std::string where);

  std::string text(const char* key) const;
  int integer(const char* key) const;
  float number(const char* key) const;
  bool flag(const char* key) const;
  // "#RRGGBB" or "#RRGGBBAA".
  rules::Color color(const char* key) const;
  std::vector<std::string> texts(const char* key) const;
  const nlohmann::json& at(const char* key) const;
  [[noreturn]] void fail(const char* key, const std::string& problem) const;

 private:
  const nlohmann::json& mObject;
  std::string mWhere;
};

rules::Color parseColor(const std::string& text, bool& ok);

}  // namespace game::config
