#include "engine/app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace engine::app {

namespace {

bool parseSize(std::string_view text, render::PixelSize& size) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  int width = 0;
  int height = 0;
  const auto w = std::from_chars(text.data(), text.data() + x, width);
  const auto h = std::from_chars(text.data() + x + 1, text.data() + text.size(), height);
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
  AppOptions& options = parsed.options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--headless") {
      options.display = DisplayMode::Headless;
    } else if (argument == "--offscreen") {
      options.display = DisplayMode::Offscreen;
      options.clock = ClockMode::Manual;
    } else if (argument == "--manual-clock") {
      options.clock = ClockMode::Manual;
    } else if (argument == "--window") {
      if (!hasValue || !parseSize(argv[++i], options.windowSize)) {
        parsed.error = "--window needs a size such as 1920x1080";
        return parsed;
      }
    } else if (argument == "--screenshot") {
      if (!hasValue || std::string_view(argv[i + 1]).empty()) {
        parsed.error = "--screenshot needs a file name";
        return parsed;
      }
      options.screenshotFile = argv[++i];
    } else if (argument == "--after") {
      if (!hasValue || !parseSeconds(argv[++i], options.screenshotAfter)) {
        parsed.error = "--after needs a number of seconds (0 to 86400)";
        return parsed;
      }
    } else {
      parsed.rest.emplace_back(argument);
    }
  }
  return parsed;
}

}  // namespace engine::app
