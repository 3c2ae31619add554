// The cost of one frame of a busy table: 2,000 nodes, 300 components that
// update, 200 running tweens. Target: at most 0.2 ms of CPU in release.

#include <benchmark/benchmark.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace {

using engine::Node;
using engine::World;

class Spinner : public engine::Component {
 protected:
  void update() override { node().setLocalRotation(node().localRotation() + 90.0f * time().deltaTime()); }
};

// A component that never updates, as most nodes of a table carry.
class Marker : public engine::Component {};

void buildTable(World& world) {
  constexpr int kRoots = 20;
  constexpr int kChildrenPerRoot = 99;  // 20 + 20 * 99 = 2,000 nodes
  int spinners = 0;
  int tweens = 0;
  for (int r = 0; r < kRoots; ++r) {
    Node& root = world.createNode("root" + std::to_string(r));
    for (int c = 0; c < kChildrenPerRoot; ++c) {
      Node& child = root.createChild("card" + std::to_string(c));
      child.addComponent<Marker>();
      if (spinners < 300 && c % 6 == 0) {
        child.addComponent<Spinner>();
        ++spinners;
      }
      if (tweens < 200 && c % 9 == 1) {
        // Long enough to keep running through the whole measurement.
        world.tweens().moveLocal(child, {1000.0f, 500.0f, 0.0f}, 1e7f).setEase(engine::Ease::InOutCubic);
        ++tweens;
      }
    }
  }
}

void frameOfABusyTable(benchmark::State& state) {
  World world{engine::ClockMode::Manual};
  buildTable(world);
  world.advanceFrames(1);  // starts
  for (auto _ : state) world.advanceFrames(1);
  state.counters["liveComponents"] = static_cast<double>(world.liveComponentCount());
  state.counters["tweens"] = static_cast<double>(world.tweens().runningCount());
  state.SetLabel("one frame; target at most 200 us of CPU");
}

BENCHMARK(frameOfABusyTable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
