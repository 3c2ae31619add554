/*
 * Turns the command line into the options an application starts with. parseArguments registers a
 * handler for each option with an OptionReader, and the handlers write straight into the result,
 * so an option not given keeps its default. Texts for sizes and seconds go through strict parsers
 * whose false return marks the value as unusable. The reader's error and leftover arguments are
 * handed on to the caller.
 */
#include "engine/app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/app/OptionReader.h"

namespace engine::app {

namespace {

bool parseSize(std::string_view text, render::PixelSize& size) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  int width = 0;
  int height = 0;
  const auto w = std::from_chars(text.data(), text.data() + x, width);
  const auto h = std::from_chars(text.data() + x + 1, text.data() + text.size(), height);
  // Both numbers must use up their whole part: "1920x1080p" fails because reading stops at the p,
  // and "x1080" because the width is empty.
  if (w.ec != std::errc{} || w.ptr != text.data() + x || h.ec != std::errc{} || h.ptr != text.data() + text.size())
    return false;
  if (width < 16 || height < 16 || width > 16384 || height > 16384) return false;
  size = {width, height};
  return true;
}

bool parseSeconds(std::string_view text, double& seconds) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), seconds);
  return result.ec == std::errc{} && result.ptr == text.data() + text.size() && std::isfinite(seconds) &&
         seconds >= 0.0 && seconds <= 86400.0;
}

}  // namespace

ParsedArguments parseArguments(int argc, const char* const* argv, AppOptions defaults) {
  ParsedArguments parsed{std::move(defaults), {}, {}};
  // The handlers below hold this reference, so parsed must stay alive until the reader has run.
  AppOptions& options = parsed.options;
  OptionReader reader;
  reader.flag("--headless", [&options] { options.display = DisplayMode::Headless; });
  // This sets two options: a --headless read afterwards changes the display but leaves the clock
  // manual.
  reader.flag("--offscreen", [&options] {
    options.display = DisplayMode::Offscreen;
    options.clock = ClockMode::Manual;
  });
  reader.flag("--manual-clock", [&options] { options.clock = ClockMode::Manual; });
  reader.value("--window", "a size such as 1920x1080",
               [&options](const std::string& text) { return parseSize(text, options.windowSize); });
  reader.value("--screenshot", "a file name", [&options](const std::string& text) {
    if (text.empty()) return false;
    options.screenshotFile = text;
    return true;
  });
  reader.value("--after", "a number of seconds (0 to 86400)",
               [&options](const std::string& text) { return parseSeconds(text, options.screenshotAfter); });

  // Skips the program name; with argc 0 both ends are equal and the list is empty.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto read = reader.read(arguments, OptionReader::Unknown::Keep);
  parsed.error = std::move(read.error);
  parsed.rest = std::move(read.rest);
  return parsed;
}

}  // namespace engine::app
