// ginrummy-loadtest: starts a ginrummy-server on a loopback port, fills it
// with two-player rooms that play a turn's calls every turn interval, and
// prints the relay latency, a bare WebSocket echo baseline, and the server's
// memory and CPU. With --tls every connection (the relay's and the echo's)
// speaks TLS with a certificate the tool makes for the run and checks.
// Bounded in clients and time; stops by itself. With --nodes N it starts N
// servers sharing a private redis-server, spreads the rooms over them (every
// other room's joiner first reaches another node and follows the redirect)
// and prints the players each node holds and the joins' times. Past 15,000
// clients (or with --processes) the clients live in worker processes of the
// tool itself, each under the open-file limit, and the tool merges their
// samples. --compare-single first runs one node with a node's share of the
// clients, then the cluster, and prints the cluster's capacity against N
// times the single node's.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/loadtest/Run.h"
#include "tools/loadtest/WorkerProcess.h"

namespace {

using namespace loadtest;

constexpr int maxClients = 200'000;
constexpr int maxProcesses = 64;
constexpr int maxSeconds = 300;
constexpr int maxNodes = 9;

const char* usage =
    "usage: ginrummy-loadtest --server PATH [--clients N] [--seconds S] [--threads T] [--ramp PER_SECOND]\n"
    "                         [--turn-ms MS] [--tls] [--trickle N] [--vanish N] [--nodes N]\n"
    "                         [--match-pairs N] [--processes P] [--compare-single]\n"
    "  --server PATH   the ginrummy-server program to start on a loopback port\n"
    "  --clients N     even number of clients, 2..200000 (default 2000), two per room\n"
    "  --seconds S     length of the measured load phase, 1..300 (default 20)\n"
    "  --threads T     client threads of each client process, 1..16 (default 2)\n"
    "  --ramp N        new clients per second while filling, all processes together (default 2000)\n"
    "  --turn-ms MS    time between a room's turns (default 2000)\n"
    "  --tls           every connection over TLS (wss://), the server with --tls-cert/--tls-key\n"
    "  --trickle N     also N connections sending an upgrade a byte a second, never finishing\n"
    "  --vanish N      also N pairs a second that sit down, move and drop with a TCP reset\n"
    "  --nodes N       N servers (1..9, default 1) sharing a private redis-server when N > 1;\n"
    "                  every other room's joiner first connects to another node (a redirect)\n"
    "  --match-pairs N pairs doing random matchmaking during the load, each a join per 40 ms\n"
    "                  at most (default 24, 0 for none); half redirected when N nodes > 1\n"
    "  --processes P   client processes, 1..64 (default: one per 15000 clients; 1 keeps the\n"
    "                  clients in this process); each must stay under the open-file limit\n"
    "  --compare-single  first one node with N / nodes clients, then the cluster; prints the\n"
    "                  cluster's players held against nodes x the single node's\n";

// Accepts the text only if all of it is a number in range: "12x" stops before the end and "+5"
// does not parse. `out` keeps its old value on failure, which is how defaults survive.
bool parseInt(std::string_view text, int min, int max, int& out) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return false;
  out = value;
  return true;
}

// "A,B,C" of numbers in [min, max]; false on anything else.
bool parseList(const std::string& text, int min, int max, std::vector<int>& out) {
  out.clear();
  std::size_t at = 0;
  while (at <= text.size()) {
    const auto comma = std::min(text.find(',', at), text.size());
    int value = 0;
    if (!parseInt(std::string_view(text).substr(at, comma - at), min, max, value)) return false;
    out.push_back(value);
    at = comma + 1;
  }
  return !out.empty();
}

struct Parsed {
  Options options;
  bool worker = false;
  WorkerSettings workerSettings;
};

std::optional<Parsed> parseOptions(int argc, char** argv) {
  Parsed parsed;
  Options& options = parsed.options;
  std::string workerNodes, workerRooms, workerTrust;
  CLI::App app;
  app.set_help_flag();
  app.allow_extras();  // refused below, in the tool's words
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--server", options.server);
  const auto number = [&app](const std::string& name, int min, int max, int& out, bool even = false) {
    app.add_option_function<std::string>(name, [name, min, max, even, &out](const std::string& value) {
      if (!parseInt(value, min, max, out) || (even && out % 2 != 0)) {
        throw CLI::ValidationError("bad value for " + name + ": " + value);
      }
    });
  };
  number("--clients", 2, maxClients, options.clients, true);
  number("--seconds", 1, maxSeconds, options.seconds);
  number("--threads", 1, 16, options.threads);
  number("--ramp", 100, 100'000, options.rampPerSecond);
  number("--turn-ms", 100, 60'000, options.turnMillis);
  app.add_flag("--tls", options.tls);
  number("--trickle", 0, 20'000, options.trickle);
  number("--vanish", 0, 100, options.vanish);
  number("--nodes", 1, maxNodes, options.nodes);
  number("--match-pairs", 0, 200, options.matchPairs);
  number("--processes", 1, maxProcesses, options.processes);
  app.add_flag("--compare-single", options.compareSingle);
  // The tool's own worker processes (WorkerProcess.h); not for people.
  app.add_flag("--worker", parsed.worker)->group("");
  app.add_option("--worker-nodes", workerNodes)->group("");
  app.add_option("--worker-rooms", workerRooms)->group("");
  app.add_option("--worker-trust", workerTrust)->group("");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ArgumentMismatch&) {
    // Only the last option can be left without its value.
    std::fprintf(stderr, "ginrummy-loadtest: %s needs a value\n", argv[argc - 1]);
    return std::nullopt;
  } catch (const CLI::ParseError& error) {
    std::fprintf(stderr, "ginrummy-loadtest: %s\n", error.what());
    return std::nullopt;
  }
  if (!app.remaining().empty()) {
    std::fprintf(stderr, "ginrummy-loadtest: unknown option %s\n", app.remaining().front().c_str());
    return std::nullopt;
  }
  if (parsed.worker) {
    WorkerSettings& worker = parsed.workerSettings;
    std::vector<int> ports, rooms;
    if (!parseList(workerNodes, 1, 65535, ports) || ports.size() > static_cast<std::size_t>(maxNodes) ||
        !parseList(workerRooms, 0, maxClients, rooms) || rooms.size() != 2 || rooms[1] < 1) {
      std::fprintf(stderr, "ginrummy-loadtest: a worker needs --worker-nodes PORTS and --worker-rooms FIRST,COUNT\n");
      return std::nullopt;
    }
    for (const int port : ports) worker.nodePorts.push_back(static_cast<std::uint16_t>(port));
    worker.firstRoom = rooms[0];
    worker.rooms = rooms[1];
    worker.threads = options.threads;
    worker.rampPerSecond = options.rampPerSecond;
    worker.turnMillis = options.turnMillis;
    worker.trustedCertificate = workerTrust;
    return parsed;
  }
  if (options.server.empty()) {
    std::fprintf(stderr, "ginrummy-loadtest: --server is required\n");
    return std::nullopt;
  }
  if (options.compareSingle && (options.nodes < 2 || options.clients / options.nodes < 2)) {
    std::fprintf(stderr, "ginrummy-loadtest: --compare-single needs --nodes 2 or more and 2 clients a node\n");
    return std::nullopt;
  }
  const int processes = processesFor(options);
  if (processes > options.clients / 2) {
    std::fprintf(stderr, "ginrummy-loadtest: %d client processes for %d rooms\n", processes, options.clients / 2);
    return std::nullopt;
  }
  return parsed;
}

// The cluster's players held against N times one node's, with the p99s
// beside them: a ratio of 1 means N nodes hold N times one node's load.
void printComparison(const RunSummary& single, const RunSummary& cluster) {
  const double expected = static_cast<double>(cluster.nodes) * single.held;
  const double ratio = expected > 0 ? cluster.held / expected : 0;
  std::printf("\ncapacity (same run, same tool and settings):\n");
  std::printf(
      "  1 node:  %6d of %6d players held, relay p99 %.3f ms, random join p99 %.3f ms, %llu of %llu calls lost, "
      "targets %s\n",
      single.held, single.clients, single.relay.p99, single.matchmaking.p99,
      static_cast<unsigned long long>(single.lost), static_cast<unsigned long long>(single.sent),
      single.targetsMet ? "met" : "MISSED");
  std::printf(
      "  %d nodes: %6d of %6d players held, relay p99 %.3f ms, random join p99 %.3f ms, %llu of %llu calls lost, "
      "targets %s\n",
      cluster.nodes, cluster.held, cluster.clients, cluster.relay.p99, cluster.matchmaking.p99,
      static_cast<unsigned long long>(cluster.lost), static_cast<unsigned long long>(cluster.sent),
      cluster.targetsMet ? "met" : "MISSED");
  std::printf("  cluster / (%d x one node) = %d / %.0f = %.3f (target >= 0.9) %s\n", cluster.nodes, cluster.held,
              expected, ratio, ratio >= 0.9 && single.targetsMet && cluster.targetsMet ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = parseOptions(argc, argv);
  if (!parsed) {
    std::fputs(usage, stderr);
    return 2;
  }
  if (parsed->worker) return runWorker(parsed->workerSettings);
  const Options& options = parsed->options;
  if (!options.compareSingle) {
    RunSummary summary;
    return runLoad(options, "", summary);
  }
  Options single = options;
  single.nodes = 1;
  single.clients = options.clients / options.nodes / 2 * 2;
  single.processes = options.processes > 0 ? std::max(1, options.processes / options.nodes) : 0;
  std::printf("ginrummy-loadtest: one node with %d clients first, then %d nodes with %d\n", single.clients,
              options.nodes, options.clients);
  RunSummary one, cluster;
  const int singleExit = runLoad(single, "", one);
  if (singleExit == 3) return 3;
  std::printf("\n");
  const int clusterExit = runLoad(options, "", cluster);
  if (clusterExit == 3) return 3;
  printComparison(one, cluster);
  return singleExit == 0 && clusterExit == 0 ? 0 : 1;
}
