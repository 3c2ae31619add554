// Load figures of the game backend on one thread, per storage engine:
// registrations per second, logins per second of existing accounts, and
// the time of a top-100 leaderboard read among a million ranked players.
// Calls go through BackendService::handle exactly as the HTTP server hands
// them over, so the figures include JSON, tickets and storage, not the
// socket. Bounded: it stops by itself after the counts given.
//
//   ginrummy-bench-backend [--engine sqlite|postgres|both] [--players N]
//                          [--registrations N] [--logins N] [--reads N]
//                          [--postgres-url URL]
// Without --postgres-url a private PostgreSQL server is started in a
// temporary folder and stopped at the end.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "protocol/backend/BackendApi.h"
#include "server/backend/BackendService.h"
#include "server/storage/OpenStorage.h"
#include "server/storage/PostgresConnection.h"
#include "server/storage/SqliteConnection.h"
#include "tests/server/storage/support/PostgresServer.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace server;
using Seconds = std::chrono::duration<double>;
namespace api = protocol::backend;

// Defaults for a run without options; parse overwrites the fields that are named on the command
// line.
struct Settings {
  std::string engine = "both";
  long players = 1'000'000;
  long registrations = 5'000;
  long logins = 20'000;
  long reads = 200;
  std::string postgresUrl;
};

// Builds the request in memory, with a loopback address as the client. The ticket header is added
// only for a non-empty ticket, so registrations and logins go out without one.
HttpResponse post(backend::BackendService& service, std::string_view path, const nlohmann::json& body,
                  const std::string& ticket = "") {
  HttpRequest request{"POST", std::string(path), {}, body.dump(), "127.0.0.1"};
  if (!ticket.empty()) request.headers[std::string(api::kTicketHeader)] = ticket;
  return service.handle(request);
}

// Fills the all-time leaderboard with `players` ranked accounts in one
// statement, far faster than a million calls.
void seedPlayers(const std::string& url, long players) {
  const std::string count = std::to_string(players);
  if (storage::isPostgresUrl(url)) {
    storage::PostgresConnection db(url);
    // The score is i * 7919 modulo 100,000: player 1 gets 7,919 and player 13 gets 102,947 -
    // 100,000 = 2,947. As 7919 shares no factor with 100,000, each run of 100,000 players takes
    // every score once, so a million players tie in tens. The cast to BIGINT is needed because the
    // product passes the 32-bit limit from player 271,182 on. ANALYZE then refreshes the planner's
    // statistics after the bulk insert.
    db.script(
        "INSERT INTO accounts (id, display_name, avatar_url, created_at) "
        "SELECT 'seed' || i, 'Player ' || i, CAST(i % 20 AS TEXT), 0 "
        "FROM generate_series(1, " +
        count +
        ") AS i; "
        "INSERT INTO statistics (account_id, name, version, value, updated_at) "
        "SELECT 'seed' || i, 'HighScoreLeaderboard', 0, (CAST(i AS BIGINT) * 7919) % 100000, i "
        "FROM generate_series(1, " +
        count + ") AS i; ANALYZE;");
    return;
  }
  // Drops the seven characters of "sqlite:", leaving the file path.
  storage::SqliteConnection db(url.substr(7));
  // A recursive query counts from 1 to the number of players in place of generate_series. Its name
  // lasts for one statement only, so each insert defines it again. Ids and scores follow the same
  // formulas as for PostgreSQL, which keeps the two engines' figures comparable.
  db.script("BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + count +
            ") INSERT INTO accounts (id, display_name, avatar_url, created_at) "
            "SELECT 'seed' || i, 'Player ' || i, CAST(i % 20 AS TEXT), 0 FROM n; "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            count +
            ") INSERT INTO statistics (account_id, name, version, value, updated_at) "
            "SELECT 'seed' || i, 'HighScoreLeaderboard', 0, (i * 7919) % 100000, i FROM n; "
            "COMMIT; ANALYZE;");
}

// Runs the phases in an order they depend on: registrations create the accounts that the logins
// use, and the first login yields the ticket for the reads. Seeding comes after the logins, so
// both account figures are taken before the large tables exist. The first failed response ends the
// run with 1; a full run gives 0.
int measure(const std::string& engine, const std::string& url, const Settings& settings) {
  auto storage = storage::openStorage(url);
  auto clock = std::make_shared<backend::SystemClock>();
  backend::BackendLimits limits;
  limits.callsPerSecond = 1e9;  // the load tool is one very fast session
  limits.callBurst = 1e9;
  backend::BackendService service(storage, clock, nullptr, limits);

  auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < settings.registrations; ++i) {
    const auto response =
        post(service, api::kLoginWithCustomId, {{"customId", "device-" + std::to_string(i)}, {"createAccount", true}});
    if (response.status != 200) {
      std::cerr << engine << ": registration failed: " << response.body << "\n";
      return 1;
    }
  }
  const double registrationSeconds = Seconds(std::chrono::steady_clock::now() - start).count();

  std::string ticket;
  start = std::chrono::steady_clock::now();
  for (long i = 0; i < settings.logins; ++i) {
    // Goes round the registered devices: 20,000 logins over 5,000 accounts use each one four
    // times. Without createAccount the call asks only for an account that is already there.
    const auto response =
        post(service, api::kLoginWithCustomId, {{"customId", "device-" + std::to_string(i % settings.registrations)}});
    if (response.status != 200) {
      std::cerr << engine << ": login failed: " << response.body << "\n";
      return 1;
    }
    // Only the first response is parsed, so the cost of parsing here falls on a single login of
    // the timed loop.
    if (ticket.empty()) ticket = nlohmann::json::parse(response.body)["data"]["sessionTicket"];
  }
  const double loginSeconds = Seconds(std::chrono::steady_clock::now() - start).count();

  const auto seedStart = std::chrono::steady_clock::now();
  // Writes through a connection of its own to the database the service already has open.
  seedPlayers(url, settings.players);
  const double seedSeconds = Seconds(std::chrono::steady_clock::now() - seedStart).count();

  std::vector<double> readMillis;
  for (long i = 0; i < settings.reads; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    const auto response = post(service, api::kLeaderboardTop,
                               {{"statisticName", "HighScoreLeaderboard"}, {"maxResultsCount", 100}}, ticket);
    // The time is taken before the response is checked, so parsing the entries is not part of the
    // figure.
    readMillis.push_back(Seconds(std::chrono::steady_clock::now() - t0).count() * 1000.0);
    if (response.status != 200 || nlohmann::json::parse(response.body)["data"]["entries"].size() != 100) {
      std::cerr << engine << ": leaderboard read failed: " << response.body.substr(0, 300) << "\n";
      return 1;
    }
  }
  // Sorted so that percentiles can be picked by index: of 200 reads the median is at 100, the 99th
  // percentile at 198 and the maximum at 199.
  std::sort(readMillis.begin(), readMillis.end());
  double total = 0;
  for (const double ms : readMillis) total += ms;

  std::printf("%s: registrations %.0f/s (%ld in %.2f s)\n", engine.c_str(),
              settings.registrations / registrationSeconds, settings.registrations, registrationSeconds);
  std::printf("%s: logins of existing accounts %.0f/s (%ld in %.2f s)\n", engine.c_str(),
              settings.logins / loginSeconds, settings.logins, loginSeconds);
  std::printf(
      "%s: top-100 leaderboard read among %ld players: mean %.3f ms, median %.3f ms, "
      "p99 %.3f ms, max %.3f ms (%ld reads; seeding took %.1f s)\n",
      engine.c_str(), settings.players, total / static_cast<double>(readMillis.size()),
      readMillis[readMillis.size() / 2], readMillis[readMillis.size() * 99 / 100], readMillis.back(), settings.reads,
      seedSeconds);
  // Shows this engine's figures before another engine's run begins, even when the output goes to a
  // pipe.
  std::fflush(stdout);
  return 0;
}

bool parse(int argc, char** argv, Settings& settings) {
  CLI::App app;
  // Removes the built-in help option, so --help fails to parse like an unknown option and main
  // prints its own usage.
  app.set_help_flag();
  // An option given twice takes its last value instead of being an error.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--engine", settings.engine);
  app.add_option("--players", settings.players);
  app.add_option("--registrations", settings.registrations);
  app.add_option("--logins", settings.logins);
  app.add_option("--reads", settings.reads);
  app.add_option("--postgres-url", settings.postgresUrl);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError&) {
    return false;
  }
  // The later code relies on these bounds: a top-100 read must find 100 players, the registration
  // count is a divisor, and the percentiles need at least one read.
  return settings.players >= 100 && settings.registrations > 0 && settings.logins > 0 && settings.reads > 0 &&
         (settings.engine == "sqlite" || settings.engine == "postgres" || settings.engine == "both");
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!parse(argc, argv, settings)) {
    std::cerr << "usage: ginrummy-bench-backend [--engine sqlite|postgres|both] [--players N>=100]\n"
                 "       [--registrations N] [--logins N] [--reads N] [--postgres-url URL]\n";
    return 2;
  }
  try {
    // "both" passes the two tests below. A failed engine is counted and the other still runs,
    // whereas an exception ends the whole run. The exit code is 2 for wrong usage and 1 for a
    // failure.
    int failures = 0;
    if (settings.engine != "postgres") {
      testsupport::TempFolder folder("ginrummy-bench");
      failures += measure("sqlite", "sqlite:" + (folder.path() / "backend.sqlite3").string(), settings);
    }
    if (settings.engine != "sqlite") {
      if (!settings.postgresUrl.empty()) {
        // The accounts and seeded rows go into the database given, and nothing here removes them.
        failures += measure("postgres", settings.postgresUrl, settings);
      } else {
        // Must outlive the call to measure, which reaches the server through the URL.
        server::testing::PostgresServer postgres;
        failures += measure("postgres", postgres.createDatabase(), settings);
      }
    }
    return failures == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "ginrummy-bench-backend: " << error.what() << "\n";
    return 1;
  }
}
