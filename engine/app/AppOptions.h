#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Geometry.h"

// How the application runs, mostly from the command line:
//   --headless              no window, null renderer and audio
//   --offscreen             SDL's offscreen video driver, software renderer, manual clock
//   --manual-clock          frames of exactly 1/60 s, as fast as they can be drawn
//   --window WIDTHxHEIGHT   the window's (or offscreen surface's) size
//   --screenshot FILE       write a PNG of what the window shows ...
//   --after SECONDS         ... after this much game time (default 0), then quit

namespace engine::app {

enum class DisplayMode { Window, Offscreen, Headless };

struct AppOptions {
  std::string title = "Gin Rummy";
  DisplayMode display = DisplayMode::Window;
  ClockMode clock = ClockMode::Real;
  render::PixelSize windowSize{1280, 720};
  std::optional<std::filesystem::path> screenshotFile;
  double screenshotAfter = 0.0;
  Color background{0.0f, 0.0f, 0.0f, 1.0f};
  std::optional<std::filesystem::path> cacheFolder;  // card pictures; the XDG cache when unset
};

struct ParsedArguments {
  AppOptions options;
  std::vector<std::string> rest;  // arguments the engine does not know, in order
  std::string error;              // empty when the arguments were understood
};

ParsedArguments parseArguments(int argc, const char* const* argv, AppOptions defaults = {});

}  // namespace engine::app
