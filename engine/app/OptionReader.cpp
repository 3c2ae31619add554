/*
 * Wraps a CLI11 parser so that callers register callbacks and get back one error string instead of
 * exceptions. Options are registered first, then read() parses; callbacks fire during that parse,
 * so some may already have run when read() reports a fault. value() records its message in mNeeds
 * as well as throwing it, because a missing value is detected before the callback is reached, and
 * describeMismatch() then looks the message up.
 */
#include "engine/app/OptionReader.h"

#include <CLI/CLI.hpp>

namespace engine::app {

namespace {

std::string optionName(const std::string& argument) { return argument.substr(0, argument.find('=')); }

}  // namespace

OptionReader::OptionReader() : mApp(std::make_unique<CLI::App>()) {
  mApp->set_help_flag();  // help is a flag of the program's own
  mApp->allow_extras();   // refused or kept by read(), as the caller wants
  // CLI11 copies these defaults into each option as it is added, so they must be set before any
  // registration.
  mApp->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

OptionReader::~OptionReader() = default;

void OptionReader::flag(const std::string& names, std::function<void()> set) {
  mApp->add_flag_callback(names, std::move(set))->disable_flag_override()->trigger_on_parse();
}

void OptionReader::value(const std::string& name, const std::string& needs,
                         std::function<bool(const std::string&)> read) {
  const std::string fault = name + " needs " + needs;
  // Keyed by the exact string given, so the lookup in describeMismatch() works for a single
  // spelling such as "--games".
  mNeeds[name] = fault;
  mApp->add_option_function<std::string>(name,
                                         [read = std::move(read), fault](const std::string& text) {
                                           if (!read(text)) throw CLI::ValidationError(fault);
                                         })
      ->trigger_on_parse();
}

void OptionReader::optionalValue(const std::string& name, std::function<void(const std::string&)> read) {
  mApp->add_option_function<std::string>(name, std::move(read))->expected(0, 1)->trigger_on_parse();
}

// CLI11 stops there for a flag given a value, or for an option whose value
// is missing, which only the last argument can be.
std::string OptionReader::describeMismatch(const std::vector<std::string>& arguments) const {
  for (const std::string& argument : arguments) {
    const std::string name = optionName(argument);
    const CLI::Option* option = mApp->get_option_no_throw(name);
    // For "--headless=1" the name is "--headless", which differs from the argument, and a flag
    // expects at most 0 items, so the value is the fault.
    if (argument != name && option != nullptr && option->get_items_expected_max() == 0) {
      return name + " takes no value";
    }
  }
  if (!arguments.empty()) {
    if (const auto it = mNeeds.find(optionName(arguments.back())); it != mNeeds.end()) return it->second;
  }
  return {};
}

OptionReader::Result OptionReader::read(const std::vector<std::string>& arguments, Unknown unknown) {
  Result result;
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // CLI11 reads from the back
  try {
    mApp->parse(reversed);
  } catch (const CLI::ArgumentMismatch& error) {
    result.error = describeMismatch(arguments);
    if (result.error.empty()) result.error = error.what();
    return result;
  } catch (const CLI::ParseError& error) {
    result.error = error.what();
    return result;
  }
  result.rest = mApp->remaining();
  // Only the first unknown argument is named, and `rest` is emptied so that a refused read leaves
  // nothing to act on.
  if (unknown == Unknown::Refuse && !result.rest.empty()) {
    result.error = "unknown option " + result.rest.front();
    result.rest.clear();
  }
  return result;
}

}  // namespace engine::app
