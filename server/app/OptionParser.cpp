/*
 * Matches arguments one by one against registered options and calls each option's handler as soon
 * as it is read. Parsing stops at the first problem or the first plain word, so handlers of
 * earlier options have already taken effect when an error is returned.
 */
#include "server/app/OptionParser.h"

namespace server::app {

void OptionParser::addFlag(std::string name, std::string help, std::function<void()> onSet) {
  mOptions.push_back({std::move(name), "", std::move(help), std::move(onSet), nullptr});
}

// `valueName` must not be empty: parse() takes an option without one for a flag and would call the
// handler left null here.
void OptionParser::addValue(std::string name, std::string valueName, std::string help, ValueHandler onValue) {
  mOptions.push_back({std::move(name), std::move(valueName), std::move(help), nullptr, std::move(onValue)});
}

const OptionParser::Option* OptionParser::find(std::string_view name) const {
  for (const auto& option : mOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

OptionParser::Result OptionParser::parse(const std::vector<std::string_view>& arguments) const {
  Result result;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (!argument.starts_with("--")) {
      result.words.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
      return result;
    }
    // Only the first '=' splits, so "--name=a=b" gives the value "a=b"; without one, substr up to
    // npos keeps the whole argument as the name.
    const auto equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const Option* option = find(name);
    if (!option) {
      result.error = "unknown option " + std::string(name);
      return result;
    }
    if (option->valueName.empty()) {
      if (equals != std::string_view::npos) {
        result.error = std::string(name) + " takes no value";
        return result;
      }
      option->onFlag();
      continue;
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken whatever it looks like, even if it starts with "--", and the
      // loop then skips it.
      value = arguments[++i];
    } else {
      result.error = std::string(name) + " needs a value (" + option->valueName + ")";
      return result;
    }
    if (auto problem = option->onValue(value)) {
      result.error = std::string(name) + ": " + *problem;
      return result;
    }
  }
  return result;
}

std::string OptionParser::help() const {
  std::string text;
  for (const auto& option : mOptions) {
    std::string left = "  " + option.name + (option.valueName.empty() ? "" : " " + option.valueName);
    // Pads short names to a common column of 28; longer ones push their help text to the right.
    if (left.size() < 28) left.resize(28, ' ');
    text += left + " " + option.help + "\n";
  }
  return text;
}

}  // namespace server::app
