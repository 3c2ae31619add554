#pragma once
// One load run of the tool: starts the nodes (and Redis when there are
// several), the probes, the rooms' clients (in this process or in worker
// processes), measures, prints every figure and sums up the run.
#include <cstdint>
#include <string>

#include "tools/loadtest/Percentiles.h"

namespace loadtest {

struct Options {
  std::string server;
  int clients = 2000;
  int seconds = 20;
  int threads = 2;
  int rampPerSecond = 2000;
  int turnMillis = 2000;
  bool tls = false;
  int trickle = 0;
  int vanish = 0;
  int nodes = 1;
  int matchPairs = 24;
  // Client processes: 0 picks as many as keep each under kClientsPerProcess;
  // 1 keeps every client in the tool's own process.
  int processes = 0;
  bool compareSingle = false;
};

// Clients one worker process holds at most when the tool picks the count:
// well under the 20,000 open files a process may have on the machines we
// measure on, with room for its pipes and the redirects' second connections.
constexpr int kClientsPerProcess = 15'000;

int processesFor(const Options& options);

struct RunSummary {
  int nodes = 0;
  int clients = 0;
  int held = 0;
  Percentiles relay;
  Percentiles matchmaking;
  std::uint64_t sent = 0;
  std::uint64_t lost = 0;
  bool targetsMet = false;
};

// `program`: this tool's own executable, started again as the workers.
// Returns the tool's exit code (0: every target met; 1: some missed; 3: the
// run could not be made).
int runLoad(const Options& options, const std::string& program, RunSummary& summary);

}  // namespace loadtest
