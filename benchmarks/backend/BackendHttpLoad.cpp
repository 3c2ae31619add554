// Logins per second as players reach the backend: over HTTP from many
// keep-alive connections through the real server and its storage workers,
// on PostgreSQL holding a million accounts, for 1, 2 and 4 workers side by
// side (and registrations per second over HTTP). Bounded: it stops by
// itself after the counts given.
//
//   ginrummy-bench-backend-http [--workers 1,2,4] [--accounts N] [--players N]
//                               [--logins N] [--connections N] [--durable]
// A private PostgreSQL server is started in a temporary folder: its fast
// test settings (no fsync, commits that do not wait for the log), or with
// --durable a production server's (fsync, synchronous commits, full page
// writes).
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "protocol/backend/BackendApi.h"
#include "server/app/ServerApp.h"
#include "server/storage/OpenStorage.h"
#include "server/storage/PostgresConnection.h"
#include "tests/server/storage/support/PostgresServer.h"
#include "tests/support/TempFolder.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace api = protocol::backend;
using Seconds = std::chrono::duration<double>;

struct Settings {
  std::vector<int> workers{1, 2, 4};
  long accounts = 2'000;     // made over HTTP, then logged into
  long players = 1'000'000;  // accounts already in the database
  long logins = 20'000;      // per worker count
  int connections = 32;
  bool durable = false;
};

// One keep-alive connection of a player's client.
class Client {
 public:
  explicit Client(std::uint16_t port) : mStream(mIo) {
    mStream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
  }
  int post(std::string_view path, const nlohmann::json& body) {
    http::request<http::string_body> request(http::verb::post, std::string(path), 11);
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json");
    request.keep_alive(true);
    request.body() = body.dump();
    request.prepare_payload();
    http::write(mStream, request);
    http::response<http::string_body> response;
    http::read(mStream, mBuffer, response);
    return response.result_int();
  }

 private:
  boost::asio::io_context mIo;
  beast::tcp_stream mStream;
  beast::flat_buffer mBuffer;
};

// The machine's busy share between two readings of /proc/stat: the machine
// may be shared, and a rate means little without it.
struct CpuTicks {
  unsigned long long busy = 0, total = 0;
};

CpuTicks readCpuTicks() {
  std::ifstream stat("/proc/stat");
  std::string cpu;
  unsigned long long field[8] = {};
  stat >> cpu;
  for (auto& value : field) stat >> value;
  CpuTicks ticks;
  for (const auto value : field) ticks.total += value;
  ticks.busy = ticks.total - field[3] - field[4];  // less idle and iowait
  return ticks;
}

double busyShare(const CpuTicks& before, const CpuTicks& after) {
  const double total = static_cast<double>(after.total - before.total);
  return total > 0 ? static_cast<double>(after.busy - before.busy) / total * 100.0 : 0.0;
}

// `count` calls spread over `connections` connections at once; the rate.
double run(std::uint16_t port, int connections, long count, const std::function<nlohmann::json(long)>& body,
           std::string_view path) {
  std::atomic<long> next{0};
  std::atomic<long> failed{0};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < connections; ++c) {
    threads.emplace_back([&] {
      Client client(port);
      for (long i; (i = next.fetch_add(1)) < count;) {
        if (client.post(path, body(i)) != 200) failed.fetch_add(1);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const double seconds = Seconds(std::chrono::steady_clock::now() - start).count();
  if (failed > 0) std::fprintf(stderr, "  %ld of %ld calls failed\n", failed.load(), count);
  return static_cast<double>(count) / seconds;
}

server::app::ServerOptions serverOptions(const std::string& database, const std::filesystem::path& data, int workers) {
  server::app::ServerOptions options;
  options.listenPort = 0;
  options.databaseUrl = database;
  options.dataDir = data;
  options.storageWorkers = static_cast<std::size_t>(workers);
  options.maxConnectionsPerAddress = 0;
  options.maxQueuedStorageCalls = 4096;
  // Every client of the run comes from one address.
  options.backendLimits.loginsPerSecond = options.backendLimits.loginBurst = 1e9;
  options.backendLimits.registrationsPerSecond = options.backendLimits.registrationBurst = 1e9;
  return options;
}

nlohmann::json login(long i, bool create) {
  return {{"customId", "bench-device-" + std::to_string(i)}, {"createAccount", create}};
}

int measure(const Settings& settings) {
  using Durability = server::testing::PostgresServer::Durability;
  server::testing::PostgresServer postgres(settings.durable ? Durability::full : Durability::fast);
  const std::string database = postgres.createDatabase();
  server::storage::openStorage(database);  // the schema
  {
    const auto seedStart = std::chrono::steady_clock::now();
    server::storage::PostgresConnection db(database);
    db.script(
        "INSERT INTO accounts (id, custom_id_hash, display_name, avatar_url, created_at) "
        "SELECT 'seed' || i, md5(CAST(i AS TEXT)), 'Player ' || i, '', 0 FROM generate_series(1, " +
        std::to_string(settings.players) + ") AS i; ANALYZE;");
    std::printf(
        "database: %ld accounts seeded in %.1f s; PostgreSQL %s; %u cores\n", settings.players,
        Seconds(std::chrono::steady_clock::now() - seedStart).count(),
        settings.durable ? "durable (fsync on, synchronous_commit on)" : "with the fast test settings (fsync off)",
        std::thread::hardware_concurrency());
  }
  testsupport::TempFolder data("ginrummy-bench-http");
  bool registered = false;
  for (const int workers : settings.workers) {
    server::app::ServerApp app(serverOptions(database, data.path(), workers));
    app.start();
    std::thread serving([&] { app.run(); });
    if (!registered) {
      const double rate = run(
          app.port(), settings.connections, settings.accounts, [](long i) { return login(i, true); },
          api::kLoginWithCustomId);
      std::printf("registrations over HTTP: %.0f/s (%ld accounts, %d connections, %d workers)\n", rate,
                  settings.accounts, settings.connections, workers);
      registered = true;
      // Every account once more, then fresh planner statistics: the runs
      // compared below all start from the same tables.
      run(
          app.port(), settings.connections, settings.accounts * 10,
          [&](long i) { return login(i % settings.accounts, false); }, api::kLoginWithCustomId);
      server::storage::PostgresConnection(database).script("ANALYZE;");
    }
    const CpuTicks before = readCpuTicks();
    const double rate = run(
        app.port(), settings.connections, settings.logins, [&](long i) { return login(i % settings.accounts, false); },
        api::kLoginWithCustomId);
    const CpuTicks after = readCpuTicks();
    std::printf("logins over HTTP with %d worker%s: %.0f/s (%ld logins, %d connections; machine %.0f%% busy)\n",
                workers, workers == 1 ? "" : "s", rate, settings.logins, settings.connections,
                busyShare(before, after));
    std::fflush(stdout);
    app.stop();
    serving.join();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  CLI::App app("Logins per second over HTTP through ginrummy-server on PostgreSQL");
  app.add_option("--workers", settings.workers, "storage worker counts to measure")->delimiter(',');
  app.add_option("--accounts", settings.accounts, "accounts made over HTTP and logged into")
      ->check(CLI::Range(1L, 1'000'000L));
  app.add_option("--players", settings.players, "accounts already in the database")->check(CLI::Range(0L, 10'000'000L));
  app.add_option("--logins", settings.logins, "logins per worker count")->check(CLI::Range(1L, 10'000'000L));
  app.add_option("--connections", settings.connections, "keep-alive connections")->check(CLI::Range(1, 256));
  app.add_flag("--durable", settings.durable, "fsync and synchronous commits on, as in production");
  CLI11_PARSE(app, argc, argv);
  try {
    return measure(settings);
  } catch (const std::exception& error) {
    std::cerr << "ginrummy-bench-backend-http: " << error.what() << "\n";
    return 1;
  }
}
