#pragma once
// How the engine and the programs on it read their command lines, with
// CLI11: "--name value" and "--name=value", each option taking effect where
// it stands (so a later one wins), and for each option with a value one
// message that says what it needs, shown when the value is missing or wrong.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace engine::app {

class OptionReader {
 public:
  OptionReader();
  ~OptionReader();
  OptionReader(const OptionReader&) = delete;
  OptionReader& operator=(const OptionReader&) = delete;

  // `names` as CLI11 spells them: "--headless", "-h,--help". A flag takes no value.
  void flag(const std::string& names, std::function<void()> set);
  // `read` returns false for a value it cannot use; the fault is then
  // "NAME needs NEEDS", e.g. "--games needs a whole number from 1 to 100000".
  void value(const std::string& name, const std::string& needs, std::function<bool(const std::string&)> read);
  // A value that may be left out or empty ("--name" or "--name="); only
  // "--name=VALUE" gives it one.
  void optionalValue(const std::string& name, std::function<void(const std::string&)> read);

  struct Result {
    std::string error;              // empty when every argument was understood
    std::vector<std::string> rest;  // the unknown arguments, in order, when they are kept
  };
  // Unknown arguments are kept in `rest`, or refused: "unknown option ARGUMENT".
  enum class Unknown { Keep, Refuse };
  Result read(const std::vector<std::string>& arguments, Unknown unknown);

 private:
  std::string describeMismatch(const std::vector<std::string>& arguments) const;

  std::unique_ptr<CLI::App> mApp;
  std::map<std::string, std::string> mNeeds;  // by option name
};

}  // namespace engine::app
