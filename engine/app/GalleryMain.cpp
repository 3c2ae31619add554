// Shows the gallery scene in a window, or writes it as a PNG:
//   ginrummy-gallery --offscreen --screenshot gallery.png

#include <cstdio>

#include "engine/app/Application.h"
#include "engine/app/Gallery.h"
#include "engine/render/DeckCatalog.h"

// Parses the command line, starts the application, registers a scene builder and hands control to
// run(), whose result becomes the exit code. Bad arguments end it with 2 and a failed start with
// 1, both explained on stderr.
int main(int argc, char** argv) {
  using namespace engine;
  const app::ParsedArguments arguments = app::parseArguments(argc, argv);
  if (!arguments.error.empty()) {
    std::fprintf(stderr, "ginrummy-gallery: %s\n", arguments.error.c_str());
    return 2;
  }
  app::AppOptions options = arguments.options;
  options.title = "Gin Rummy: gallery";
  app::Application application(options);
  if (!application.ok()) {
    std::fprintf(stderr, "ginrummy-gallery: %s\n", application.error().c_str());
    return 1;
  }
  const std::vector<render::DeckInfo> decks = render::installedDecks();
  // The builder captures `application` and `decks` by reference, so both must outlive run().
  application.world().scenes().registerScene(
      "Gallery", [&](Scene& scene) { app::gallery::build(scene, application.cards(), decks); });
  application.world().scenes().load("Gallery");
  return application.run();
}
