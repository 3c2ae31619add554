// A table waiting for the player's move, for ten seconds of play, then the
// same table with its window minimised for ten more. Printed: the frames
// drawn in each, and the processor time the ten seconds took as a share of
// one core (on the manual clock the frames run back to back, so this is the
// work alone, without the waits between frames). Targets: a few frames a
// second for the breathing glows, at most 10 % of a core; nothing drawn and
// at most 1 % of a core while minimised.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include "TableRun.h"

namespace {

constexpr double kSeconds = 10.0;

struct Stretch {
  double frames = 0;
  double regionFrames = 0;  // of the frames, those that drew only the glows' region
  double coreShare = 0;     // percent of one core
};

Stretch measure(engine::app::Application& app) {
  const auto frames = app.framesDrawn();
  const auto regionFrames = app.renderer().regionFramesDrawn();
  const double cpu = bench::processSeconds();
  app.advance(kSeconds);
  return {static_cast<double>(app.framesDrawn() - frames),
          static_cast<double>(app.renderer().regionFramesDrawn() - regionFrames),
          (bench::processSeconds() - cpu) / kSeconds * 100.0};
}

SDL_Event windowEvent(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

void idleTable(benchmark::State& state) {
  bench::TableRun run;
  if (!run.ok()) {
    state.SkipWithError("no offscreen window");
    return;
  }
  run.openTable();
  Stretch idle;
  Stretch minimised;
  for (auto _ : state) {
    idle = measure(run.app());
    run.app().handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    minimised = measure(run.app());
    run.app().handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
  }
  state.counters["framesIdle10s"] = idle.frames;
  state.counters["regionFramesIdle10s"] = idle.regionFrames;
  state.counters["cpuIdlePercent"] = idle.coreShare;
  state.counters["framesMinimised10s"] = minimised.frames;
  state.counters["cpuMinimisedPercent"] = minimised.coreShare;
  state.SetLabel("10 s idle, then 10 s minimised; 1280x720 software renderer");
}

BENCHMARK(idleTable)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return bench::runOffscreen(argc, argv); }
