/*
 * Carries a whole load run from setup to verdict: it starts the server nodes and an echo server,
 * fills them with client groups, measures a fixed window and prints the figures against the
 * targets. The shared phase moves from Setup through Idle, Ramp, Warmup and Load to Done, and
 * process figures are read at both edges of the window so that their differences cover just that
 * time. Clients run in this process or in worker processes, and their results are merged per node
 * after every group has finished. Samples of the probe, the faults and the matchmaking are read
 * only after each has been stopped.
 */
#include "tools/loadtest/Run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/ssl.hpp>

#include "server/net/SelfSignedCertificate.h"
#include "server/net/TlsCredentials.h"
#include "tests/server/support/RedisServer.h"
#include "tools/loadtest/ClientGroup.h"
#include "tools/loadtest/EchoServer.h"
#include "tools/loadtest/Faults.h"
#include "tools/loadtest/LoadRun.h"
#include "tools/loadtest/Matchmaking.h"
#include "tools/loadtest/ServerProcess.h"
#include "tools/loadtest/WorkerProcess.h"

namespace loadtest {

namespace {

using namespace std::chrono_literals;

// Nodes hold at most this many open files (the machine's per-process
// limit); a node near it cannot take its players' reconnections.
constexpr std::uint64_t kNodeFileLimit = 20'000;

// The p99 goes through p99Text, so a set below kSamplesForP99 shows a dash in that column while
// the other figures still appear.
void printLine(const char* label, const Percentiles& p) {
  std::printf("  %-34s n=%-8zu p50 %7.3f  p95 %7.3f  p99 %7s  max %8.3f ms\n", label, p.count, p.p50, p.p95,
              p99Text(p).c_str(), p.max);
}

// Polls every 20 ms and returns false at the deadline. The condition is checked before the time,
// so one that comes true during the last sleep still counts. An exception from `done` passes
// through to the caller, which the filling step uses to give up early.
bool waitUntil(const std::function<bool()>& done, std::chrono::seconds timeout, const std::function<void()>& progress) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto nextProgress = std::chrono::steady_clock::now() + 2s;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (std::chrono::steady_clock::now() >= nextProgress) {
      progress();
      // Advanced from the planned time, not from now, so the reports keep their two-second rhythm
      // however late a poll comes.
      nextProgress += 2s;
    }
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// Gives the window's edges as plain integers counted from the clock's epoch, the form in which
// Window carries them to the client groups.
std::int64_t nanosOf(Clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// Resolves the Linux link to the running executable, so that worker processes can be started from
// the same file when the caller names no program.
std::string selfProgram() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw std::runtime_error("cannot find this program's own file: " + error.message());
  return path.string();
}

// Adds up the counts of all groups; `ended` stays true once a single group reports it, since a
// lost process means rooms that will never fill.
GroupProgress progressOf(const std::vector<std::unique_ptr<ClientGroup>>& groups) {
  GroupProgress sum;
  for (const auto& group : groups) {
    const GroupProgress one = group->progress();
    sum.connected += one.connected;
    sum.seated += one.seated;
    sum.failures += one.failures;
    sum.ended = sum.ended || one.ended;
  }
  return sum;
}

}  // namespace

// An explicit process count wins. Otherwise the division rounds up, so one client more than a
// multiple of kClientsPerProcess takes another process.
int processesFor(const Options& options) {
  if (options.processes > 0) return options.processes;
  return (options.clients + kClientsPerProcess - 1) / kClientsPerProcess;
}

// Returns 0 when every target is met, 1 when the run finished but missed one, and 3 when it could
// not be carried out. The summary is written only near the end, so after a 3 it must not be read
// as a result.
int runLoad(const Options& options, const std::string& programOrEmpty, RunSummary& summary) {
  const int processes = processesFor(options);
  // Rooms hold two players, so an odd client is left over: 2001 clients make 1000 rooms.
  const int rooms = options.clients / 2;
  // The clients (when they stay here), the misbehaving ones, the probes,
  // echo, matchmaking and the workers' pipes.
  const std::uint64_t wantedFiles =
      (processes == 1 ? static_cast<std::uint64_t>(options.clients) : 0) + static_cast<std::uint64_t>(options.trickle) +
      static_cast<std::uint64_t>(options.vanish) * 2 * (options.seconds + 10) +
      static_cast<std::uint64_t>(options.matchPairs) * 3 + static_cast<std::uint64_t>(processes) * 2 +
      static_cast<std::uint64_t>(Probe::kLanes) * 3 + 64;
  // Settled before anything is opened, so that a run too large for the limit fails here and not
  // half way through the ramp. For 2000 clients in one process without faults or matchmaking the
  // sum is 2000 + 2 + 60 + 64 = 2126 files.
  const std::uint64_t fileLimit = raiseOpenFileLimit(wantedFiles);
  if (fileLimit < wantedFiles) {
    std::fprintf(stderr, "ginrummy-loadtest: open-file limit is %llu; %d clients in %d process(es) need %llu\n",
                 static_cast<unsigned long long>(fileLimit), options.clients, processes,
                 static_cast<unsigned long long>(wantedFiles));
    return 3;
  }

  // A writable array, because mkdtemp replaces the X's in place with the name it made.
  char folderTemplate[] = "/tmp/ginrummy-loadtest-XXXXXX";
  if (!mkdtemp(folderTemplate)) {
    std::perror("ginrummy-loadtest: mkdtemp");
    return 3;
  }
  const std::filesystem::path workFolder = folderTemplate;

  int exitCode = 0;
  // Servers, clients and certificates are all owned inside this block, so their destructors have
  // run, on success or failure, before the work folder is removed below.
  try {
    const std::string program = programOrEmpty.empty() ? selfProgram() : programOrEmpty;
    // For --tls: one certificate for the server and the echo, which the
    // clients trust and check as the game does.
    std::optional<server::net::TlsCredentials> serving;
    // Declared ahead of the probe, the groups and the matchmaking, which hold a pointer to it;
    // being destroyed in reverse order, they are gone before the context is.
    std::optional<boost::asio::ssl::context> clientTls;
    std::string certificateFile;
    // Every client of the run comes from 127.0.0.1.
    std::vector<std::string> serverArguments{"--max-connections-per-address", "0"};
    if (options.tls) {
      const auto files = server::net::makeSelfSignedCertificate(workFolder, "loadtest", "IP:127.0.0.1");
      serving.emplace(files.certificate, files.key);
      certificateFile = files.certificate.string();
      clientTls.emplace(boost::asio::ssl::context::tls_client);
      clientTls->load_verify_file(certificateFile);
      // Without verify_peer the handshake would accept any certificate and the loaded file would
      // have no effect.
      clientTls->set_verify_mode(boost::asio::ssl::verify_peer);
      serverArguments.insert(serverArguments.end(), {"--tls-cert", certificateFile, "--tls-key", files.key.string()});
    }
    boost::asio::ssl::context* tls = clientTls ? &*clientTls : nullptr;
    // One node is the plain server without Redis; several share one.
    std::optional<servertest::RedisServer> redis;
    if (options.nodes > 1) redis.emplace();
    std::vector<std::unique_ptr<ServerProcess>> nodes;
    std::vector<boost::asio::ip::tcp::endpoint> nodeEndpoints;
    std::vector<std::uint16_t> nodePorts;
    const auto loopback = boost::asio::ip::make_address("127.0.0.1");
    for (int n = 0; n < options.nodes; ++n) {
      // A single node uses the work folder itself; several get node1, node2 and so on, so that
      // their files do not collide.
      const auto folder = options.nodes == 1 ? workFolder : workFolder / ("node" + std::to_string(n + 1));
      std::filesystem::create_directories(folder);
      // Copied for each node, since the Redis URL and node id added below must not pile up in the
      // shared list.
      auto arguments = serverArguments;
      if (redis)
        arguments.insert(arguments.end(), {"--redis", redis->url(), "--node-id", "lt" + std::to_string(n + 1)});
      nodes.push_back(std::make_unique<ServerProcess>(options.server, folder, arguments));
      nodeEndpoints.emplace_back(loopback, nodes.back()->port());
      // Ports, endpoints and nodes are filled in the same order; the index n means the same node
      // in all of them and in the merged samples.
      nodePorts.push_back(nodes.back()->port());
    }
    ServerProcess& server = *nodes.front();
    // The echo takes the server's own TLS context when there is one, so that the relay-to-echo
    // ratio compares encrypted with encrypted or plain with plain.
    EchoServer echo(serving ? serving->current().get() : nullptr);
    // The probe and the faults work against the first node only; the rooms and the matchmaking use
    // all of them.
    const boost::asio::ip::tcp::endpoint serverEndpoint = nodeEndpoints.front();
    const boost::asio::ip::tcp::endpoint echoEndpoint(loopback, echo.port());
    for (std::size_t n = 0; n < nodes.size(); ++n) {
      std::printf("ginrummy-loadtest: node %zu pid %d on 127.0.0.1:%u\n", n + 1, nodes[n]->pid(), nodes[n]->port());
    }
    std::printf("ginrummy-loadtest: %d node(s)%s, echo on %u, %s, %d client process(es), work folder %s, %u cores\n",
                options.nodes, redis ? (", Redis on " + std::to_string(redis->port())).c_str() : "", echo.port(),
                options.tls ? "TLS" : "plain", processes, workFolder.c_str(), std::thread::hardware_concurrency());

    // The probe and the matchmaking keep a reference to this, so it has to be declared before
    // them.
    RunState state;
    Probe probe(state, serverEndpoint, echoEndpoint, tls);
    // Idle figures are worth nothing until every probe lane is in its room, so a probe that is not
    // ready within 10 s ends the run.
    if (!waitUntil([&] { return probe.ready(); }, 10s, [] {})) throw std::runtime_error("the probe room did not form");
    state.phase = Phase::Idle;
    // Three seconds with only the probe connected give the baseline that the loaded figures are
    // set against.
    std::this_thread::sleep_for(3s);

    state.phase = Phase::Ramp;
    std::vector<std::unique_ptr<ClientGroup>> groups;
    const auto rampStart = std::chrono::steady_clock::now();
    RunSettings settings;
    settings.clients = options.clients;
    settings.threads = options.threads;
    settings.rampPerSecond = options.rampPerSecond;
    settings.turnInterval = std::chrono::milliseconds(options.turnMillis);
    settings.tls = tls;
    if (processes == 1) {
      // One process plays all rooms itself, from room 0, and needs neither a program path nor
      // ports.
      groups.push_back(std::make_unique<LocalGroup>(settings, nodeEndpoints, 0, rooms));
    } else {
      // Contiguous ranges of the run's rooms: each room keeps its number,
      // so its name, its node and whether its joiner is redirected are the
      // same as in one process.
      for (int p = 0; p < processes; ++p) {
        WorkerSettings worker;
        worker.nodePorts = nodePorts;
        // Each end is computed from the whole, so the ranges meet without gap or overlap and the
        // rounding is spread out: 1000 rooms over 3 processes give 0..332, 333..665 and 666..999.
        // The product is taken in long long so that it cannot overflow an int.
        worker.firstRoom = static_cast<int>(static_cast<long long>(rooms) * p / processes);
        worker.rooms = static_cast<int>(static_cast<long long>(rooms) * (p + 1) / processes) - worker.firstRoom;
        worker.threads = options.threads;
        // The run's rate is shared out, but with a floor of 100 per second: 2000 over 4 processes
        // gives 500 each, while 500 over 8 gives 100 and not 62. With the floor in force the whole
        // ramp is faster than asked for.
        worker.rampPerSecond = std::max(100, options.rampPerSecond / processes);
        worker.turnMillis = options.turnMillis;
        // Empty for a plain run, as the certificate is made only with TLS.
        worker.trustedCertificate = certificateFile;
        groups.push_back(std::make_unique<WorkerGroup>(program, worker));
        std::printf("  client process %d pid %d: rooms %d..%d (%d clients)\n", p + 1, groups.back()->pid(),
                    worker.firstRoom, worker.firstRoom + worker.rooms - 1, worker.rooms * 2);
      }
    }
    // The time the ramp should need, in whole seconds, plus a minute of slack: 2000 clients at
    // 2000 per second get 61 s.
    const auto rampLimit = std::chrono::seconds(options.clients / options.rampPerSecond + 60);
    const bool allSeated = waitUntil(
        [&] {
          // Thrown from inside the wait, so a dead worker ends the run at once with exit code 3
          // and does not use up the whole time limit.
          const GroupProgress now = progressOf(groups);
          if (now.ended) throw std::runtime_error("a client process ended while filling");
          return now.seated >= rooms;
        },
        rampLimit,
        [&] {
          std::uint64_t residentKiB = 0;
          // Summed over all nodes, whereas the server line of the final report speaks of the first
          // node alone.
          for (auto& node : nodes) residentKiB += readProcessFigures(node->pid()).residentKiB;
          const GroupProgress now = progressOf(groups);
          std::printf("  filling: %d connected, %d of %d rooms seated, servers %llu MiB\n", now.connected, now.seated,
                      rooms, static_cast<unsigned long long>(residentKiB / 1024));
          std::fflush(stdout);
        });
    const double rampSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - rampStart).count();
    // Reaching the time limit does not end the run; the seated rooms are still measured, but
    // `allSeated` then keeps the targets from being met.
    std::printf("  filled: %d of %d rooms seated in %.1f s%s\n", progressOf(groups).seated, rooms, rampSeconds,
                allSeated ? "" : " (time limit reached; measuring what was seated)");

    // The window opens once every room has played a turn and closes after
    // the measured seconds; every process counts by the calls' send times.
    const auto windowStart = Clock::now() + std::chrono::milliseconds(options.turnMillis + 500);
    // With turns every 2000 ms and 30 measured seconds, the window runs from 2.5 s to 32.5 s after
    // this point.
    const auto windowEnd = windowStart + std::chrono::seconds(options.seconds);
    const Window window{nanosOf(windowStart), nanosOf(windowEnd)};
    // All groups get the same window and start before it opens, so their turn cycles are already
    // running when the counting begins.
    for (auto& group : groups) group->startTurns(window);
    std::optional<Matchmaking> matchmaking;
    // Starts before the window so that its pairs are already cycling; joins answered before the
    // Load phase are not sampled.
    if (options.matchPairs > 0) matchmaking.emplace(state, nodeEndpoints, options.matchPairs, tls);
    Faults faults(serverEndpoint, tls);
    if (options.trickle > 0 || options.vanish > 0) faults.start(options.trickle, options.vanish);
    state.phase = Phase::Warmup;
    std::this_thread::sleep_until(windowStart);
    std::vector<ProcessFigures> beforeAll, afterAll, clientsBefore, clientsAfter;
    // Read right before the phase turns to Load, and again right after Done, so the CPU
    // differences belong to the measured seconds and leave out the ramp.
    for (auto& node : nodes) beforeAll.push_back(readProcessFigures(node->pid()));
    for (auto& group : groups) clientsBefore.push_back(readProcessFigures(group->pid()));
    const ProcessFigures redisBefore = redis ? readProcessFigures(redis->pid()) : ProcessFigures{};
    const MachineTicks machineBefore = readMachineTicks();
    state.phase = Phase::Load;
    // Open files are counted half way, with every client connected.
    std::this_thread::sleep_until(windowStart + std::chrono::seconds(options.seconds) / 2);
    std::vector<int> nodeFiles;
    for (auto& node : nodes) nodeFiles.push_back(countOpenFiles(node->pid()));
    std::this_thread::sleep_until(windowEnd);
    // Set before anything is torn down: from here on the matchmaking takes no samples and no
    // longer counts closed connections as failures.
    state.phase = Phase::Done;
    for (auto& node : nodes) afterAll.push_back(readProcessFigures(node->pid()));
    for (auto& group : groups) clientsAfter.push_back(readProcessFigures(group->pid()));
    const ProcessFigures redisAfter = redis ? readProcessFigures(redis->pid()) : ProcessFigures{};
    const MachineTicks machineAfter = readMachineTicks();
    // The first node's figures feed the server line; the per-node section below goes through all
    // of them.
    const auto& after = afterAll.front();
    // Calls sent just before the window closed are still on their way.
    std::this_thread::sleep_for(1s);

    GroupResult merged;
    // One entry for each node, in the order of `nodes`, since the per-node report indexes this
    // list directly.
    merged.nodes.resize(nodes.size());
    // Each group is finished in turn and its result folded in, so the totals below do not depend
    // on how many processes played the rooms.
    for (auto& group : groups) merged.add(group->finish());
    // The sample vectors of these three belong to their threads while they run; stopping them
    // comes before any of the reading below.
    probe.stop();
    faults.stop();
    if (matchmaking) matchmaking->stop();

    // The run's overall percentiles have to be taken from all samples together, because
    // percentiles of single nodes cannot be averaged.
    std::vector<std::uint32_t> relay, joinDirect, joinRedirected;
    std::uint64_t sent = 0, received = 0;
    for (const auto& node : merged.nodes) {
      relay.insert(relay.end(), node.relay.begin(), node.relay.end());
      joinDirect.insert(joinDirect.end(), node.joinDirect.begin(), node.joinDirect.end());
      joinRedirected.insert(joinRedirected.end(), node.joinRedirected.begin(), node.joinRedirected.end());
      sent += node.sent;
      received += node.received;
    }
    // The counts are unsigned, so the smaller of the two is subtracted: 100 sent and 98 received
    // give 2 lost, while 98 sent and 100 received give 0 and not a huge number.
    const std::uint64_t lost = sent - std::min(sent, received);
    // Adds what was counted in this process's shared state to what the client groups report in
    // their results.
    const int failures = state.failures.load() + merged.failures;
    const auto relayLoad = percentilesOf(relay);
    const auto relayProbeIdle = percentilesOf(probe.relayIdle);
    const auto relayProbeLoad = percentilesOf(probe.relayLoad);
    const auto echoIdle = percentilesOf(probe.echoIdle);
    const auto echoLoad = percentilesOf(probe.echoLoad);
    // CPU seconds per measured second: 15 s of CPU in a 30 s window is 50%. Several busy threads
    // can take it above 100.
    const double cpuShare = (after.cpuSeconds - beforeAll.front().cpuSeconds) / options.seconds * 100.0;
    const double residentMiB = static_cast<double>(after.residentKiB) / 1024.0;
    const double peakMiB = static_cast<double>(after.peakResidentKiB) / 1024.0;

    std::printf(
        "\nginrummy-loadtest: %d clients in %d two-player rooms (%d seated), a turn every %d ms, %d s measured, %s, "
        "%d node(s), %d client process(es)\n",
        options.clients, rooms, merged.seated, options.turnMillis, options.seconds, options.tls ? "over TLS" : "plain",
        options.nodes, processes);
    std::printf("relay latency (send to receipt, one hop through the server):\n");
    printLine("all rooms under load", relayLoad);
    printLine("probe call, idle server", relayProbeIdle);
    printLine("probe call, under load", relayProbeLoad);
    std::printf("bare WebSocket echo round trip (same tool, own thread):\n");
    printLine("echo, idle", echoIdle);
    printLine("echo, under load", echoLoad);
    std::printf("calls: %llu sent, %llu received in the window (%.0f per second), %llu lost\n",
                static_cast<unsigned long long>(sent), static_cast<unsigned long long>(received),
                static_cast<double>(received) / options.seconds, static_cast<unsigned long long>(lost));
    if (options.trickle > 0) {
      auto closeTimes = faults.trickleSecondsToClose;
      // Sorted because the median and the maximum below are picked by position.
      std::sort(closeTimes.begin(), closeTimes.end());
      const auto at = [&](double share) {
        // The position is rounded down: of five times, a share of 0.5 takes index 2 and 1.0 the
        // last. An empty list gives 0.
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
                nodes.size() > 1 ? " (node 1)" : "", residentMiB, peakMiB, cpuShare, after.threads, failures);
    // The rooms' joins happened while the servers filled; a redirected one
    // includes the second connection and its greeting.
    const auto direct = percentilesOf(joinDirect);
    const auto redirected = percentilesOf(joinRedirected);
    std::printf("join by name (request to joined, while filling):\n");
    printLine("on the room's node", direct);
    if (nodes.size() > 1) {
      printLine("redirected from another node", redirected);
      // A direct join is one request and its answer through a node; the
      // echo is one message's round trip with no server work at all.
      const double extra = redirected.p50 - direct.p50;
      // With medians of 0.4 ms direct and 1.2 ms redirected, the extra is 0.8 ms or 2.00 direct
      // joins. A median of zero prints a ratio of 0 in place of a division by it.
      std::printf("  redirect's extra cost: median %.3f ms = %.2f direct joins = %.2f echo round trips", extra,
                  direct.p50 > 0 ? extra / direct.p50 : 0, echoLoad.p50 > 0 ? extra / echoLoad.p50 : 0);
      // A difference of two p99s is only as steady as the weaker of them, so both sets need enough
      // samples.
      if (direct.count >= kSamplesForP99 && redirected.count >= kSamplesForP99) {
        std::printf("; p99 %.3f ms = %.2f direct joins", redirected.p99 - direct.p99,
                    direct.p99 > 0 ? (redirected.p99 - direct.p99) / direct.p99 : 0);
      }
      std::printf("\n");
    }
    // Stays all zero without matchmaking, and is handed to the summary that way.
    Percentiles randomJoins;
    if (matchmaking) {
      std::printf("random matchmaking under load (request to joined, %llu noMatch asked again):\n",
                  static_cast<unsigned long long>(matchmaking->noMatch));
      printLine("on the room's node", percentilesOf(matchmaking->direct));
      auto all = matchmaking->direct;
      all.insert(all.end(), matchmaking->redirected.begin(), matchmaking->redirected.end());
      // The random-join target is judged on both kinds together, since a player does not know
      // which node holds the room.
      randomJoins = percentilesOf(all);
      if (nodes.size() > 1) {
        const auto away = percentilesOf(matchmaking->redirected);
        printLine("redirected from another node", away);
        printLine("all random joins", randomJoins);
        // Both medians come from the same loaded window, so their difference is the cost of the
        // redirect and not of a change in load.
        const auto home = percentilesOf(matchmaking->direct);
        std::printf("  redirect's extra cost: median %.3f ms = %.2f joins on the room's node = %.2f echo round trips\n",
                    away.p50 - home.p50, home.p50 > 0 ? (away.p50 - home.p50) / home.p50 : 0,
                    echoLoad.p50 > 0 ? (away.p50 - home.p50) / echoLoad.p50 : 0);
      }
    }
    int held = 0;
    double peakNodeMiB = 0;
    int mostFiles = 0;
    std::printf("per node (the rooms a node holds; relay and calls by the room's node):\n");
    // Done while the nodes still run, because their open-file limits are looked up by process id
    // here. The loop also gathers the highest memory peak, the highest file count and the total of
    // held players for the targets.
    for (std::size_t n = 0; n < nodes.size(); ++n) {
      const NodeSamples& node = merged.nodes[n];
      const double nodeCpu = (afterAll[n].cpuSeconds - beforeAll[n].cpuSeconds) / options.seconds * 100.0;
      const double nodePeak = static_cast<double>(afterAll[n].peakResidentKiB) / 1024.0;
      peakNodeMiB = std::max(peakNodeMiB, nodePeak);
      mostFiles = std::max(mostFiles, nodeFiles[n]);
      held += node.players;
      const auto nodeRelay = percentilesOf(node.relay);
      const auto nodeDirect = percentilesOf(node.joinDirect);
      const auto nodeRedirected = percentilesOf(node.joinRedirected);
      std::printf(
          "  node %zu: %6d players held, %d open files (limit %llu), %7.1f MiB resident (peak %.1f), %5.1f%% of one "
          "core, %d threads\n",
          n + 1, node.players, nodeFiles[n], static_cast<unsigned long long>(openFileLimitOf(nodes[n]->pid())),
          static_cast<double>(afterAll[n].residentKiB) / 1024.0, nodePeak, nodeCpu, afterAll[n].threads);
      std::printf("          relay n=%zu p50 %.3f p99 %s max %.3f ms; calls %llu sent, %llu received, %llu lost\n",
                  nodeRelay.count, nodeRelay.p50, p99Text(nodeRelay).c_str(), nodeRelay.max,
                  static_cast<unsigned long long>(node.sent), static_cast<unsigned long long>(node.received),
                  static_cast<unsigned long long>(node.sent - std::min(node.sent, node.received)));
      std::printf("          join on the node n=%zu p50 %.3f p99 %s ms; redirected n=%zu p50 %.3f p99 %s ms\n",
                  nodeDirect.count, nodeDirect.p50, p99Text(nodeDirect).c_str(), nodeRedirected.count,
                  nodeRedirected.p50, p99Text(nodeRedirected).c_str());
    }
    // Printed only when there are worker processes; the figures before and after match because
    // both lists follow the order of `groups`.
    for (std::size_t p = 0; p < groups.size() && processes > 1; ++p) {
      std::printf("  client process %zu: %5.1f%% of one core, %.1f MiB peak\n", p + 1,
                  (clientsAfter[p].cpuSeconds - clientsBefore[p].cpuSeconds) / options.seconds * 100.0,
                  static_cast<double>(clientsAfter[p].peakResidentKiB) / 1024.0);
    }
    if (redis) {
      std::printf("  redis-server: %5.1f%% of one core\n",
                  (redisAfter.cpuSeconds - redisBefore.cpuSeconds) / options.seconds * 100.0);
    }
    // The machine is shared: how busy it was, this run and everything else.
    const double machineTotal = static_cast<double>(machineAfter.total - machineBefore.total);
    std::printf(
        "machine: %u cores, %.1f%% busy during the window (this run and anything else running)\n",
        std::thread::hardware_concurrency(),
        machineTotal > 0 ? static_cast<double>(machineAfter.busy - machineBefore.busy) / machineTotal * 100.0 : 0.0);
    std::printf("players held: %d of %d across %d node(s), %.0f per node\n", held, options.clients, options.nodes,
                static_cast<double>(held) / options.nodes);

    // One hop through the server over one echo round trip, both measured by the probe: 0.30 ms
    // over 0.20 ms is 1.50. An echo median of zero gives 0.
    const double ratioIdle = echoIdle.p50 > 0 ? relayProbeIdle.p50 / echoIdle.p50 : 0;
    const double ratioLoad = echoLoad.p50 > 0 ? relayProbeLoad.p50 / echoLoad.p50 : 0;
    const bool enoughFor99 = echoLoad.count >= kSamplesForP99 && relayProbeLoad.count >= kSamplesForP99;
    // std::to_string writes six decimals and the cut leaves four characters: 1.234567 becomes 1.23
    // and 12.345678 becomes 12.3.
    const std::string ratioLoad99 =
        enoughFor99 && echoLoad.p99 > 0 ? std::to_string(relayProbeLoad.p99 / echoLoad.p99).substr(0, 4) : "-";
    std::printf("relay / echo (median, idle): %.2f   (median, under load): %.2f   (p99, under load): %s\n", ratioIdle,
                ratioLoad, ratioLoad99.c_str());
    // Percentiles are in milliseconds, so the limits here and for the random joins are 10 ms and
    // 50 ms.
    const bool latencyOk = relayLoad.p99 <= 10.0;
    // Judged by the peak of the largest node, not by the sum: three nodes of 400 MiB each meet it.
    const bool memoryOk = std::max(peakMiB, peakNodeMiB) <= 1024.0;
    const bool ratioOk = ratioLoad <= 2.0 && ratioIdle <= 2.0;
    // A single unseated room, failure or lost call is enough to miss this one, however good the
    // latencies are.
    const bool complete = allSeated && failures == 0 && lost == 0;
    const bool matchmakingOk = !matchmaking || randomJoins.p99 <= 50.0;
    // Takes the fullest node's count from the middle of the window, and it must stay strictly
    // below the limit.
    const bool filesOk = static_cast<std::uint64_t>(mostFiles) < kNodeFileLimit;
    std::printf(
        "targets: p99 <= 10 ms %s; memory <= 1 GiB %s; relay <= 2x echo %s; all seated, no failures, no lost call %s; "
        "random join p99 <= 50 ms %s; each node under %llu open files %s\n",
        latencyOk ? "met" : "MISSED", memoryOk ? "met" : "MISSED", ratioOk ? "met" : "MISSED", complete ? "yes" : "NO",
        matchmakingOk ? "met" : "MISSED", static_cast<unsigned long long>(kNodeFileLimit), filesOk ? "met" : "MISSED");
    // The first node is stopped on its own to keep the exit code that is printed; the loop then
    // goes over all nodes.
    const int serverExit = server.stop();
    for (auto& node : nodes) node->stop();
    std::printf("server stopped with exit code %d\n", serverExit);
    std::fflush(stdout);

    // Reached only when the report is complete and the nodes are stopped, so an exception before
    // this leaves the caller's summary untouched.
    summary.nodes = options.nodes;
    summary.clients = options.clients;
    summary.held = held;
    summary.relay = relayLoad;
    summary.matchmaking = randomJoins;
    summary.sent = sent;
    summary.lost = lost;
    // The relay-to-echo ratio is a figure of the one-node run; over several
    // nodes on one machine the echo shares the cores with all of them.
    summary.targetsMet = latencyOk && memoryOk && complete && matchmakingOk && filesOk;
    // The exit code also asks for the echo ratio, which targetsMet leaves out, so a run can return
    // 1 although its summary says the targets were met.
    exitCode = summary.targetsMet && ratioOk ? 0 : 1;
  } catch (const std::exception& e) {
    // Anything thrown on the way, such as a probe that never formed or a client process that ended
    // early, arrives here after the objects of the block have been destroyed.
    std::fprintf(stderr, "ginrummy-loadtest: %s\n", e.what());
    exitCode = 3;
  }
  std::error_code ignored;
  // The error_code overload does not throw, so a folder that cannot be removed changes nothing
  // about the run's result.
  std::filesystem::remove_all(workFolder, ignored);
  return exitCode;
}

}  // namespace loadtest
