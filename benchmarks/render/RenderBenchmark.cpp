// What drawing costs with the software renderer at 1280×720:
//   galleryFrame       one full frame of the gallery (60 cards, 50 labels);
//                      target at most 4 ms
//   stillTableSecond   a second of frames with nothing moving: the frames
//                      drawn (target 0) and the CPU the loop takes
//   deckFirstRender / deckCachedLoad   a deck's 53 pictures rendered from
//                      the SVG and written to the cache, then read back from
//                      it on a later start; target at most 100 ms for the load
// Run from a release build: build/release/benchmarks/render/ginrummy-bench-render

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>

#include "engine/app/Application.h"
#include "engine/app/Gallery.h"
#include "engine/core/World.h"
#include "engine/render/CardTextures.h"
#include "engine/render/DeckCatalog.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Painter.h"

namespace {

using namespace engine;

std::filesystem::path freshFolder() {
  // mkdtemp replaces the X's in place, so the string holds the new folder's name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "ginrummy-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return std::filesystem::temp_directory_path();
  return pattern;
}

// Calls the painter directly, without the application's loop, so that each iteration paints the
// frame even though nothing in the scene has changed.
void galleryFrame(benchmark::State& state) {
  const auto cache = freshFolder();
  auto renderer = render::SdlRenderer::forSurface({1280, 720});
  if (!renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  render::TextRenderer text;
  render::CardTextures cards(*renderer, cache);
  const auto decks = render::installedDecks();
  World world{ClockMode::Manual};
  // The builder keeps references to the cards and decks, so both are declared before the world and
  // outlive it.
  world.scenes().registerScene("Gallery", [&](Scene& scene) { app::gallery::build(scene, cards, decks); });
  world.scenes().load("Gallery");
  world.advanceFrames(1);
  ui::Painter painter(*renderer, text);
  painter.paintFrame(world, {0, 0, 0, 1});  // card pictures and text are made once, before timing
  for (auto _ : state) painter.paintFrame(world, {0, 0, 0, 1});
  state.counters["decks"] = static_cast<double>(decks.size());
  state.SetLabel("one full frame, software renderer, 1280x720; target at most 4 ms");
  std::filesystem::remove_all(cache);
}

// Runs the application's own loop, unlike galleryFrame, because the decision whether to draw at
// all is what is measured.
void stillTableSecond(benchmark::State& state) {
  const auto cache = freshFolder();
  app::AppOptions options;
  options.display = app::DisplayMode::Offscreen;
  options.cacheFolder = cache;
  app::Application application(options);
  if (!application.ok()) {
    state.SkipWithError(application.error().c_str());
    return;
  }
  const auto decks = render::installedDecks();
  application.world().scenes().registerScene(
      "Gallery", [&](Scene& scene) { app::gallery::build(scene, application.cards(), decks); });
  application.world().scenes().load("Gallery");
  // Lets the scene appear before the counter is read, so that its opening frames are not counted
  // as drawn while still.
  application.advance(0.1);
  const auto before = application.framesDrawn();
  std::uint64_t seconds = 0;
  for (auto _ : state) {
    application.advance(1.0);
    ++seconds;
  }
  // An average over the iterations: 10 frames drawn in 5 seconds would give 2.
  state.counters["framesDrawnPerStillSecond"] =
      static_cast<double>(application.framesDrawn() - before) / static_cast<double>(seconds);
  state.SetLabel("60 frames with nothing moving; target 0 frames drawn");
  std::filesystem::remove_all(cache);
}

// Prefers one fixed deck so that figures from different machines compare, and takes the first
// installed one otherwise. At least one deck must be installed.
render::DeckInfo benchmarkDeck() {
  for (const auto& deck : render::installedDecks()) {
    if (deck.id == "anglo") return deck;
  }
  return render::installedDecks().front();
}

// Makes a new CardTextures on each call, so pictures held by an earlier one cannot help; what
// carries over is the cache folder. Whether this measures rendering or reading therefore depends
// on what the caller's folder holds. The time is taken before the textures are destroyed.
double loadWholeDeck(render::Renderer& renderer, const std::filesystem::path& cache, const render::DeckInfo& deck) {
  const auto start = std::chrono::steady_clock::now();
  render::CardTextures cards(renderer, cache);
  for (const auto& element : render::allCardElements()) cards.texture(deck, element, {100, 140});
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void deckFirstRender(benchmark::State& state) {
  auto renderer = render::SdlRenderer::forSurface({1280, 720});
  const render::DeckInfo deck = benchmarkDeck();
  for (auto _ : state) {
    // A new folder for each iteration, since the first pass fills it and a second pass would read
    // the pictures back. Making and removing the folder stays outside the reported time.
    const auto cache = freshFolder();
    state.SetIterationTime(loadWholeDeck(*renderer, cache, deck));
    std::filesystem::remove_all(cache);
  }
  state.SetLabel(deck.id + ": 53 pictures of 100x140 from the SVG, written to the cache");
}

void deckCachedLoad(benchmark::State& state) {
  auto renderer = render::SdlRenderer::forSurface({1280, 720});
  const render::DeckInfo deck = benchmarkDeck();
  const auto cache = freshFolder();
  // Fills the cache once, with its time ignored, so that each timed load finds the pictures there.
  loadWholeDeck(*renderer, cache, deck);
  for (auto _ : state) state.SetIterationTime(loadWholeDeck(*renderer, cache, deck));
  state.SetLabel(deck.id + ": the same 53 read from the cache; target at most 100 ms");
  std::filesystem::remove_all(cache);
}

BENCHMARK(galleryFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(stillTableSecond)->Unit(benchmark::kMillisecond)->Iterations(5);
// Manual time makes the library use the seconds handed to SetIterationTime instead of its own
// clock. The iteration counts are fixed, so it does not repeat these loads until it has enough
// time.
BENCHMARK(deckFirstRender)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(deckCachedLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  // Set before a benchmark creates an application, as SDL reads the hint when its video starts;
  // hence a main of its own here.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
