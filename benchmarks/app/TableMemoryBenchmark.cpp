// Resident memory across menu -> table -> menu round trips: on the menu
// before any table, at the first table, back on the menu after it, back on
// the menu after ten round trips, and at the eleventh table. Targets: the
// menu after ten round trips within 10 MB of the menu after the first; at
// most 120 MB at a table (1280x720, software renderer).

#include <benchmark/benchmark.h>

#include <SDL.h>

#include "TableRun.h"

namespace {

void tableRoundTrips(benchmark::State& state) {
  bench::TableRun run;
  if (!run.ok()) {
    state.SkipWithError("no offscreen window");
    return;
  }
  double freshMenu = 0;
  double firstTable = 0;
  double menuAfterFirst = 0;
  double menuAfterTen = 0;
  double table = 0;
  for (auto _ : state) {
    run.openMenu();
    freshMenu = bench::residentMegabytes();
    run.openTable();
    firstTable = bench::residentMegabytes();
    run.openMenu();
    menuAfterFirst = bench::residentMegabytes();
    for (int trip = 2; trip <= 10; ++trip) {
      run.openTable();
      run.openMenu();
    }
    menuAfterTen = bench::residentMegabytes();
    run.openTable();
    table = bench::residentMegabytes();
  }
  state.counters["rssFreshMenuMB"] = freshMenu;
  state.counters["rssFirstTableMB"] = firstTable;
  state.counters["rssMenuAfter1MB"] = menuAfterFirst;
  state.counters["rssMenuAfter10MB"] = menuAfterTen;
  state.counters["rssTableMB"] = table;
  state.counters["growthMB"] = menuAfterTen - menuAfterFirst;
  state.SetLabel("ten menu-table-menu round trips; 1280x720 software renderer");
}

BENCHMARK(tableRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return bench::runOffscreen(argc, argv); }
