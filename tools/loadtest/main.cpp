// ginrummy-loadtest: starts a ginrummy-server on a loopback port, fills it
// with two-player rooms that play a turn's calls every turn interval, and
// prints the relay latency, a bare WebSocket echo baseline, and the server's
// memory and CPU. With --tls every connection (the relay's and the echo's)
// speaks TLS with a certificate the tool makes for the run and checks.
// Bounded in clients and time; stops by itself. With --nodes N it starts N
// servers sharing a private redis-server, spreads the rooms over them (every
// other room's joiner first reaches another node and follows the redirect)
// and prints the players each node holds and the joins' times.
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/ssl.hpp>

#include "server/net/SelfSignedCertificate.h"
#include "server/net/TlsCredentials.h"
#include "tests/server/support/RedisServer.h"
#include "tools/loadtest/EchoServer.h"
#include "tools/loadtest/Faults.h"
#include "tools/loadtest/LoadRun.h"
#include "tools/loadtest/Matchmaking.h"
#include "tools/loadtest/Percentiles.h"
#include "tools/loadtest/ServerProcess.h"

namespace {

using namespace loadtest;
using namespace std::chrono_literals;

constexpr int maxClients = 20'000;
constexpr int maxSeconds = 300;
constexpr int maxNodes = 9;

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
};

const char* usage =
    "usage: ginrummy-loadtest --server PATH [--clients N] [--seconds S] [--threads T] [--ramp PER_SECOND]\n"
    "                         [--turn-ms MS] [--tls] [--trickle N] [--vanish N] [--nodes N]\n"
    "                         [--match-pairs N]\n"
    "  --server PATH   the ginrummy-server program to start on a loopback port\n"
    "  --clients N     even number of clients, 2..20000 (default 2000), two per room\n"
    "  --seconds S     length of the measured load phase, 1..300 (default 20)\n"
    "  --threads T     client threads of this tool, 1..16 (default 2)\n"
    "  --ramp N        new clients per second while filling (default 2000)\n"
    "  --turn-ms MS    time between a room's turns (default 2000)\n"
    "  --tls           every connection over TLS (wss://), the server with --tls-cert/--tls-key\n"
    "  --trickle N     also N connections sending an upgrade a byte a second, never finishing\n"
    "  --vanish N      also N pairs a second that sit down, move and drop with a TCP reset\n"
    "  --nodes N       N servers (1..9, default 1) sharing a private redis-server when N > 1;\n"
    "                  every other room's joiner first connects to another node (a redirect)\n"
    "  --match-pairs N pairs doing random matchmaking during the load, each a join per 40 ms\n"
    "                  at most (default 24, 0 for none); half redirected when N nodes > 1\n";

bool parseInt(std::string_view text, int min, int max, int& out) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return false;
  out = value;
  return true;
}

std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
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
  number("--trickle", 0, maxClients, options.trickle);
  number("--vanish", 0, 100, options.vanish);
  number("--nodes", 1, maxNodes, options.nodes);
  number("--match-pairs", 0, 200, options.matchPairs);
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
  if (options.server.empty()) {
    std::fprintf(stderr, "ginrummy-loadtest: --server is required\n");
    return std::nullopt;
  }
  return options;
}

void printLine(const char* label, const Percentiles& p) {
  std::printf("  %-34s n=%-8zu p50 %7.3f  p95 %7.3f  p99 %7.3f  max %8.3f ms\n", label, p.count, p.p50, p.p95, p.p99,
              p.max);
}

bool waitUntil(const std::function<bool()>& done, std::chrono::seconds timeout, const std::function<void()>& progress) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto nextProgress = std::chrono::steady_clock::now() + 2s;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (std::chrono::steady_clock::now() >= nextProgress) {
      progress();
      nextProgress += 2s;
    }
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = parseOptions(argc, argv);
  if (!parsed) {
    std::fputs(usage, stderr);
    return 2;
  }
  const Options& options = *parsed;
  // The clients, the misbehaving ones, and the probes, echo and pipes.
  const std::uint64_t wantedFiles = static_cast<std::uint64_t>(options.clients) +
                                    static_cast<std::uint64_t>(options.trickle) +
                                    static_cast<std::uint64_t>(options.vanish) * 2 * (options.seconds + 10) +
                                    static_cast<std::uint64_t>(options.matchPairs) * 3 + 64;
  const std::uint64_t fileLimit = raiseOpenFileLimit(wantedFiles);
  if (fileLimit < wantedFiles) {
    std::fprintf(stderr, "ginrummy-loadtest: open-file limit is %llu; %d clients need %llu\n",
                 static_cast<unsigned long long>(fileLimit), options.clients,
                 static_cast<unsigned long long>(wantedFiles));
    return 3;
  }

  char folderTemplate[] = "/tmp/ginrummy-loadtest-XXXXXX";
  if (!mkdtemp(folderTemplate)) {
    std::perror("ginrummy-loadtest: mkdtemp");
    return 3;
  }
  const std::filesystem::path workFolder = folderTemplate;

  int exitCode = 0;
  try {
    // For --tls: one certificate for the server and the echo, which the
    // clients trust and check as the game does.
    std::optional<server::net::TlsCredentials> serving;
    std::optional<boost::asio::ssl::context> clientTls;
    // Every client of the run comes from 127.0.0.1.
    std::vector<std::string> serverArguments{"--max-connections-per-address", "0"};
    if (options.tls) {
      const auto files = server::net::makeSelfSignedCertificate(workFolder, "loadtest", "IP:127.0.0.1");
      serving.emplace(files.certificate, files.key);
      clientTls.emplace(boost::asio::ssl::context::tls_client);
      clientTls->load_verify_file(files.certificate.string());
      clientTls->set_verify_mode(boost::asio::ssl::verify_peer);
      serverArguments.insert(serverArguments.end(),
                             {"--tls-cert", files.certificate.string(), "--tls-key", files.key.string()});
    }
    boost::asio::ssl::context* tls = clientTls ? &*clientTls : nullptr;
    // One node is the plain server without Redis; several share one.
    std::optional<servertest::RedisServer> redis;
    if (options.nodes > 1) redis.emplace();
    std::vector<std::unique_ptr<ServerProcess>> nodes;
    std::vector<boost::asio::ip::tcp::endpoint> nodeEndpoints;
    const auto loopback = boost::asio::ip::make_address("127.0.0.1");
    for (int n = 0; n < options.nodes; ++n) {
      const auto folder = options.nodes == 1 ? workFolder : workFolder / ("node" + std::to_string(n + 1));
      std::filesystem::create_directories(folder);
      auto arguments = serverArguments;
      if (redis)
        arguments.insert(arguments.end(), {"--redis", redis->url(), "--node-id", "lt" + std::to_string(n + 1)});
      nodes.push_back(std::make_unique<ServerProcess>(options.server, folder, arguments));
      nodeEndpoints.emplace_back(loopback, nodes.back()->port());
    }
    ServerProcess& server = *nodes.front();
    EchoServer echo(serving ? serving->current().get() : nullptr);
    const boost::asio::ip::tcp::endpoint serverEndpoint = nodeEndpoints.front();
    const boost::asio::ip::tcp::endpoint echoEndpoint(loopback, echo.port());
    for (std::size_t n = 0; n < nodes.size(); ++n) {
      std::printf("ginrummy-loadtest: node %zu pid %d on 127.0.0.1:%u\n", n + 1, nodes[n]->pid(), nodes[n]->port());
    }
    std::printf("ginrummy-loadtest: %d node(s)%s, echo on %u, %s, work folder %s\n", options.nodes,
                redis ? (", Redis on " + std::to_string(redis->port())).c_str() : "", echo.port(),
                options.tls ? "TLS" : "plain", workFolder.c_str());

    RunSettings settings;
    settings.clients = options.clients;
    settings.threads = options.threads;
    settings.rampPerSecond = options.rampPerSecond;
    settings.turnInterval = std::chrono::milliseconds(options.turnMillis);
    settings.tls = tls;
    RunState state;

    Probe probe(state, serverEndpoint, echoEndpoint, tls);
    if (!waitUntil([&] { return probe.ready(); }, 10s, [] {})) throw std::runtime_error("the probe room did not form");
    state.phase = Phase::Idle;
    std::this_thread::sleep_for(3s);

    state.phase = Phase::Ramp;
    const int rooms = options.clients / 2;
    std::vector<std::unique_ptr<Shard>> shards;
    for (int t = 0; t < options.threads; ++t)
      shards.push_back(std::make_unique<Shard>(t, settings, state, nodeEndpoints));
    for (int r = 0; r < rooms; ++r) shards[static_cast<std::size_t>(r % options.threads)]->addRoom(r);
    const auto rampStart = std::chrono::steady_clock::now();
    for (auto& shard : shards) shard->start();
    const auto rampLimit = std::chrono::seconds(options.clients / options.rampPerSecond + 60);
    const bool allSeated = waitUntil([&] { return state.seated.load() >= rooms; }, rampLimit,
                                     [&] {
                                       std::uint64_t residentKiB = 0;
                                       for (auto& node : nodes)
                                         residentKiB += readProcessFigures(node->pid()).residentKiB;
                                       std::printf("  filling: %d connected, %d of %d rooms seated, servers %llu MiB\n",
                                                   state.connected.load(), state.seated.load(), rooms,
                                                   static_cast<unsigned long long>(residentKiB / 1024));
                                       std::fflush(stdout);
                                     });
    const double rampSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - rampStart).count();
    std::printf("  filled: %d of %d rooms seated in %.1f s%s\n", state.seated.load(), rooms, rampSeconds,
                allSeated ? "" : " (time limit reached; measuring what was seated)");

    for (auto& shard : shards) shard->startTurns();
    std::optional<Matchmaking> matchmaking;
    if (options.matchPairs > 0) matchmaking.emplace(state, nodeEndpoints, options.matchPairs, tls);
    Faults faults(serverEndpoint, tls);
    if (options.trickle > 0 || options.vanish > 0) faults.start(options.trickle, options.vanish);
    state.phase = Phase::Warmup;
    std::this_thread::sleep_for(std::chrono::milliseconds(options.turnMillis + 500));
    std::vector<ProcessFigures> beforeAll, afterAll;
    for (auto& node : nodes) beforeAll.push_back(readProcessFigures(node->pid()));
    state.phase = Phase::Load;
    std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
    state.phase = Phase::Done;
    for (auto& node : nodes) afterAll.push_back(readProcessFigures(node->pid()));
    const auto& after = afterAll.front();

    for (auto& shard : shards) shard->stop();
    probe.stop();
    faults.stop();
    if (matchmaking) matchmaking->stop();

    std::vector<std::uint32_t> relay;
    std::uint64_t sent = 0, received = 0;
    std::vector<std::uint32_t> joinDirect, joinRedirected;
    std::vector<int> playersPerNode(nodes.size(), 0);
    for (auto& shard : shards) {
      joinDirect.insert(joinDirect.end(), shard->joinDirect.begin(), shard->joinDirect.end());
      joinRedirected.insert(joinRedirected.end(), shard->joinRedirected.begin(), shard->joinRedirected.end());
      for (std::size_t n = 0; n < shard->seatedPerNode.size(); ++n) playersPerNode[n] += shard->seatedPerNode[n];
      relay.insert(relay.end(), shard->latencies.begin(), shard->latencies.end());
      sent += shard->sentInLoad;
      received += shard->receivedInLoad;
    }
    const auto relayLoad = percentilesOf(relay);
    const auto relayProbeIdle = percentilesOf(probe.relayIdle);
    const auto relayProbeLoad = percentilesOf(probe.relayLoad);
    const auto echoIdle = percentilesOf(probe.echoIdle);
    const auto echoLoad = percentilesOf(probe.echoLoad);
    const double cpuShare = (after.cpuSeconds - beforeAll.front().cpuSeconds) / options.seconds * 100.0;
    const double residentMiB = static_cast<double>(after.residentKiB) / 1024.0;
    const double peakMiB = static_cast<double>(after.peakResidentKiB) / 1024.0;

    std::printf(
        "\nginrummy-loadtest: %d clients in %d two-player rooms (%d seated), a turn every %d ms, %d s measured, %s\n",
        options.clients, rooms, state.seated.load(), options.turnMillis, options.seconds,
        options.tls ? "over TLS" : "plain");
    std::printf("relay latency (send to receipt, one hop through the server):\n");
    printLine("all rooms under load", relayLoad);
    printLine("probe call, idle server", relayProbeIdle);
    printLine("probe call, under load", relayProbeLoad);
    std::printf("bare WebSocket echo round trip (same tool, own thread):\n");
    printLine("echo, idle", echoIdle);
    printLine("echo, under load", echoLoad);
    std::printf("calls: %llu sent, %llu received in the window (%.0f per second)\n",
                static_cast<unsigned long long>(sent), static_cast<unsigned long long>(received),
                static_cast<double>(received) / options.seconds);
    if (options.trickle > 0) {
      auto closeTimes = faults.trickleSecondsToClose;
      std::sort(closeTimes.begin(), closeTimes.end());
      const auto at = [&](double share) {
        return closeTimes.empty() ? 0.0 : closeTimes[static_cast<std::size_t>(share * (closeTimes.size() - 1))];
      };
      std::printf("trickling clients: %d connected, %d closed by the server (after %.1f s median, %.1f s at most)\n",
                  faults.trickleConnected, faults.trickleClosedByServer, at(0.5), at(1.0));
    }
    if (options.vanish > 0) {
      std::printf("vanishing pairs: %d sat down, moved and dropped with a reset; %d failed before that\n",
                  faults.vanishedPairs, faults.vanishFailures);
    }
    std::printf("server%s: %.1f MiB resident (peak %.1f MiB), %.1f%% of one core, %d threads, %d failures seen\n",
                nodes.size() > 1 ? " (node 1)" : "", residentMiB, peakMiB, cpuShare, after.threads,
                state.failures.load());
    // The rooms' joins happened while the servers filled; a redirected one
    // includes the second connection and its greeting.
    std::printf("join by name (request to joined, while filling):\n");
    printLine("on the room's node", percentilesOf(joinDirect));
    if (nodes.size() > 1) printLine("redirected from another node", percentilesOf(joinRedirected));
    if (matchmaking) {
      std::printf("random matchmaking under load (request to joined, %llu noMatch asked again):\n",
                  static_cast<unsigned long long>(matchmaking->noMatch));
      printLine("on the room's node", percentilesOf(matchmaking->direct));
      if (nodes.size() > 1) {
        printLine("redirected from another node", percentilesOf(matchmaking->redirected));
        auto all = matchmaking->direct;
        all.insert(all.end(), matchmaking->redirected.begin(), matchmaking->redirected.end());
        printLine("all random joins", percentilesOf(all));
      }
    }
    int held = 0;
    double peakNodeMiB = 0;
    for (std::size_t n = 0; n < nodes.size(); ++n) {
      const double nodeCpu = (afterAll[n].cpuSeconds - beforeAll[n].cpuSeconds) / options.seconds * 100.0;
      const double nodePeak = static_cast<double>(afterAll[n].peakResidentKiB) / 1024.0;
      peakNodeMiB = std::max(peakNodeMiB, nodePeak);
      held += playersPerNode[n];
      std::printf("  node %zu: %6d players held, %7.1f MiB resident (peak %.1f), %5.1f%% of one core\n", n + 1,
                  playersPerNode[n], static_cast<double>(afterAll[n].residentKiB) / 1024.0, nodePeak, nodeCpu);
    }
    std::printf("players held: %d of %d across %d node(s), %.0f per node\n", held, options.clients, options.nodes,
                static_cast<double>(held) / options.nodes);

    const double ratioIdle = echoIdle.p50 > 0 ? relayProbeIdle.p50 / echoIdle.p50 : 0;
    const double ratioLoad = echoLoad.p50 > 0 ? relayProbeLoad.p50 / echoLoad.p50 : 0;
    const double ratioLoad99 = echoLoad.p99 > 0 ? relayProbeLoad.p99 / echoLoad.p99 : 0;
    std::printf("relay / echo (median, idle): %.2f   (median, under load): %.2f   (p99, under load): %.2f\n", ratioIdle,
                ratioLoad, ratioLoad99);
    const bool latencyOk = relayLoad.p99 <= 10.0;
    const bool memoryOk = std::max(peakMiB, peakNodeMiB) <= 1024.0;
    const bool ratioOk = ratioLoad <= 2.0 && ratioIdle <= 2.0;
    const bool complete = allSeated && state.failures.load() == 0;
    std::printf("targets: p99 <= 10 ms %s; memory <= 1 GiB %s; relay <= 2x echo %s; all seated, no failures %s\n",
                latencyOk ? "met" : "MISSED", memoryOk ? "met" : "MISSED", ratioOk ? "met" : "MISSED",
                complete ? "yes" : "NO");
    const int serverExit = server.stop();
    for (auto& node : nodes) node->stop();
    std::printf("server stopped with exit code %d\n", serverExit);
    exitCode = latencyOk && memoryOk && ratioOk && complete ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ginrummy-loadtest: %s\n", e.what());
    exitCode = 3;
  }
  std::error_code ignored;
  std::filesystem::remove_all(workFolder, ignored);
  return exitCode;
}
