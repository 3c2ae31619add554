#include "tests/server/storage/support/PostgresServer.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/storage/PostgresConnection.h"

namespace server::testing {

namespace {

constexpr const char* kBinDir = "/usr/lib/postgresql/15/bin";
constexpr const char* kPort = "5432";  // only names the socket file in our own folder

// Keeps at most the last 2000 bytes, so an error message carries the end of a log; a file that
// cannot be opened gives an empty text.
std::string readTail(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string all = text.str();
  return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

struct Postgres {
  uid_t uid = 0;
  gid_t gid = 0;
};

// Root runs the server as "postgres", which refuses to run as root.
std::optional<Postgres> postgresUser() {
  if (geteuid() != 0) return std::nullopt;
  const passwd* entry = getpwnam("postgres");
  if (!entry) throw std::runtime_error("running as root but there is no 'postgres' user");
  return Postgres{entry->pw_uid, entry->pw_gid};
}

// Forks and runs `args` with output to `log`; in the child, drops to the
// postgres user when given and dies with us when `tiedToParent`.
pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& log, const std::optional<Postgres>& user,
            bool tiedToParent) {
  // The arguments and log path are prepared before the fork, so the child need not allocate. The
  // pointers borrow from args, and execv needs the null at the end.
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const std::string logPath = log.string();
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid > 0) return pid;
  const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (out >= 0) {
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    close(out);
  }
  const int in = open("/dev/null", O_RDONLY);
  if (in >= 0) dup2(in, STDIN_FILENO);
  if (user) {
    // Groups and gid change before the uid, because after setuid the process has lost the right to
    // change them. A failure ends the child instead of running the program as root.
    if (setgroups(0, nullptr) != 0 || setgid(user->gid) != 0 || setuid(user->uid) != 0) _exit(126);
  }
  if (tiedToParent) {
    // Set after the change of user, which would clear it. SIGQUIT makes the
    // postmaster stop at once and take its backends with it.
    prctl(PR_SET_PDEATHSIG, SIGQUIT);
    // If the parent died before prctl took effect, no signal would ever come; a changed parent pid
    // reveals that case.
    if (getppid() != parent) _exit(0);
  }
  execv(argv[0], argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and stream buffers the child
  // inherited from the test process.
  _exit(127);
}

}  // namespace

const char* PostgresServer::binDir() { return kBinDir; }

PostgresServer::PostgresServer(Durability durability) : mDurability(durability) {
  const std::filesystem::path bin(kBinDir);
  for (const char* program : {"initdb", "postgres"}) {
    if (access((bin / program).c_str(), X_OK) != 0) {
      throw std::runtime_error(std::string("PostgreSQL server program ") + (bin / program).string() +
                               " is missing: install the Debian package 'postgresql' "
                               "(scripts/install-deps does)");
    }
  }
  if (const auto user = postgresUser()) {
    if (chown(mFolder.path().c_str(), user->uid, user->gid) != 0) {
      throw std::runtime_error("cannot hand the temporary folder to the postgres user");
    }
  }
  runInitdb();
  startPostmaster();
  waitUntilReady();
}

PostgresServer::~PostgresServer() {
  if (mPid <= 0) return;
  ::kill(mPid, SIGINT);  // fast shutdown
  for (int i = 0; i < 200; ++i) {
    if (waitpid(mPid, nullptr, WNOHANG) == mPid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(mPid, SIGKILL);
  waitpid(mPid, nullptr, 0);
}

void PostgresServer::runInitdb() {
  const auto user = postgresUser();
  const auto data = mFolder.path() / "data";
  const auto log = mFolder.path() / "initdb.log";
  const pid_t pid = spawn({(std::filesystem::path(kBinDir) / "initdb").string(), "-D", data.string(), "-U", "postgres",
                           "-A", "trust", "-E", "UTF8", "--locale=C", "--no-sync", "--no-instructions"},
                          log, user, false);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("initdb failed:\n" + readTail(log));
  }
}

void PostgresServer::startPostmaster() {
  const auto data = mFolder.path() / "data";
  const bool full = mDurability == Durability::full;
  std::vector<std::string> arguments{
      (std::filesystem::path(kBinDir) / "postgres").string(),
      "-D",
      data.string(),
      "-k",
      mFolder.path().string(),
      "-p",
      kPort,
      "-c",
      "listen_addresses=",
      "-c",
      full ? "fsync=on" : "fsync=off",
      "-c",
      full ? "full_page_writes=on" : "full_page_writes=off",
      "-c",
      mDurability == Durability::fast ? "synchronous_commit=off" : "synchronous_commit=on",
      "-c",
      "max_connections=40"};
  mPid = spawn(arguments, mFolder.path() / "postgres.log", postgresUser(), true);
}

void PostgresServer::waitUntilReady() {
  const std::string conninfo = "host=" + mFolder.path().string() + " port=" + kPort + " user=postgres dbname=postgres";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (PQping(conninfo.c_str()) == PQPING_OK) return;
    int status = 0;
    if (waitpid(mPid, &status, WNOHANG) == mPid) {
      // The process is already reaped and its number may be reused, so it must not be signalled
      // later.
      mPid = -1;
      throw std::runtime_error("PostgreSQL stopped during start-up:\n" + readTail(mFolder.path() / "postgres.log"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw std::runtime_error("PostgreSQL did not accept connections within a minute");
}

void PostgresServer::kill() {
  if (mPid <= 0) return;
  ::kill(mPid, SIGKILL);
  waitpid(mPid, nullptr, 0);
  mPid = -1;
}

void PostgresServer::restart() {
  // The crashed server's backends notice its death and leave within moments;
  // until they have, a new server refuses the data folder.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    startPostmaster();
    try {
      waitUntilReady();
      return;
    } catch (const std::runtime_error&) {
      if (std::chrono::steady_clock::now() >= deadline) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
}

std::string PostgresServer::urlOf(const std::string& database) const {
  // The host part after the slashes is empty; the host parameter names the socket folder instead.
  return "postgresql:///" + database + "?host=" + mFolder.path().string() + "&port=" + kPort + "&user=postgres";
}

std::string PostgresServer::createDatabase() {
  const std::string name = "test_" + std::to_string(++mDatabases);
  // CREATE DATABASE needs a connection to an existing database, hence "postgres". The counter
  // makes the names test_1, test_2 and so on.
  server::storage::PostgresConnection admin(urlOf("postgres"));
  admin.script("CREATE DATABASE " + name);  // our own generated name, never outside input
  return urlOf(name);
}

}  // namespace server::testing
