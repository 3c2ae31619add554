#pragma once
// A small command-line parser: options are registered with a handler each, so
// adding one is one call. Accepts "--name value" and "--name=value"; rejects
// unknown options. The first word that is not an option starts a
// subcommand: it and every argument after it are collected unparsed.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server::app {

class OptionParser {
 public:
  // A value handler returns an error text for a bad value, or nothing.
  using ValueHandler = std::function<std::optional<std::string>(std::string_view)>;

  void addFlag(std::string name, std::string help, std::function<void()> onSet);
  void addValue(std::string name, std::string valueName, std::string help, ValueHandler onValue);

  struct Result {
    std::string error;  // empty on success
    std::vector<std::string> words;
  };
  Result parse(const std::vector<std::string_view>& arguments) const;

  std::string help() const;

 private:
  struct Option {
    std::string name;
    std::string valueName;  // empty for a flag
    std::string help;
    std::function<void()> onFlag;
    ValueHandler onValue;
  };
  const Option* find(std::string_view name) const;
  std::vector<Option> mOptions;
};

}  // namespace server::app
