// What a redirect to another node costs a join: the time from joinRoom()
// to "joined" in the game's room client, for a guest on the room's own node
// and for one on another node that is sent on, over loopback with a private
// Redis and two nodes in this process. Prints median and 99th percentile of
// each and the round-trip time. Bounded by its sample count.
//
//   ginrummy-bench-redirect [--joins N]
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/net/RoomClient.h"
#include "server/app/ServerApp.h"
#include "tests/server/support/RedisServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::net::RoomClient;

// One server node run inside this process. The constructor starts the app before handing its run
// loop to a thread, and the destructor stops the app before joining, because the join would
// otherwise wait on a loop still running. The thread captures this, so a Node has to stay at one
// address; its thread member and own destructor rule out copies and moves.
class Node {
 public:
  Node(const std::string& redisUrl, const std::string& id) : mApp(options(redisUrl, id)) {
    mApp.start();
    mThread = std::thread([this] { mApp.run(); });
  }
  ~Node() {
    mApp.stop();
    mThread.join();
  }
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(mApp.port()); }

 private:
  static server::app::ServerOptions options(const std::string& redisUrl, const std::string& id) {
    server::app::ServerOptions options;
    // Port 0 lets the system pick a free port, so two nodes can share the machine; url() asks the
    // app for the port actually bound.
    options.listenPort = 0;
    options.redisUrl = redisUrl;
    options.nodeId = id;
    // Set high so that joins made back to back do not run into the message rate.
    options.roomLimits.messagesPerSecond = 1e6;
    options.roomLimits.messageBurst = 1e6;
    return options;
  }
  server::app::ServerApp mApp;
  std::thread mThread;
};

// A client with counters of its events. The counters only grow, so a caller notes the value before
// a request and waits for it to rise, which keeps an earlier event from passing for the new one.
struct Seat {
  Seat(engine::net::IoThread& io, engine::MainThreadQueue& queue) : client(io, queue) {
    client.events.onJoinedLobby = [this] { ++lobbies; };
    client.events.onJoinedRoom = [this] { ++rooms; };
    client.events.onJoinRoomFailed = [this](const std::string& code, const std::string&) { failure = code; };
  }
  RoomClient client;
  int lobbies = 0;
  int rooms = 0;
  std::string failure;
};

class Bench {
 public:
  // Pumps the queue and both clients on the calling thread until done() holds, or gives up after
  // ten seconds. It yields instead of sleeping, since a sleep would be added to the measured join
  // time.
  bool until(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      queue.runPending();
      host.client.flush();
      guest.client.flush();
      if (done()) return true;
      std::this_thread::yield();
    }
    return false;
  }

  bool connect(Seat& seat, const std::string& url, const std::string& name) {
    const int before = seat.lobbies;
    return seat.client.connect(url, "bench", name) && until([&] { return seat.lobbies > before; });
  }

  // One join of a fresh private table of `hostUrl`'s node by a guest that
  // starts on `guestUrl`'s node; its time in microseconds, or -1.
  double join(const std::string& hostUrl, const std::string& guestUrl, int i) {
    // The host connects once and keeps its connection over later joins, while the guest reconnects
    // each time to start from guestUrl's node again.
    if (!host.client.isConnected() && !connect(host, hostUrl, "host")) return -1;
    if (guest.client.isConnected()) {
      guest.client.disconnect();
      if (!until([&] { return !guest.client.isConnected(); })) return -1;
    }
    if (!connect(guest, guestUrl, "guest")) return -1;
    const std::string name = "bench-" + std::to_string(i);
    engine::net::RoomOptions options;
    options.visible = false;
    const int hostRooms = host.rooms;
    if (!host.client.createRoom(name, options) || !until([&] { return host.rooms > hostRooms; })) return -1;
    const int guestRooms = guest.rooms;
    const auto start = Clock::now();
    if (!guest.client.joinRoom(name)) return -1;
    // A failure ends the wait at once instead of using up the ten seconds. It is never cleared, so
    // a Bench is finished after one failed join.
    if (!until([&] { return guest.rooms > guestRooms || !guest.failure.empty(); }) || !guest.failure.empty()) return -1;
    const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    const int hostLobbies = host.lobbies;
    host.client.leaveRoom();
    guest.client.leaveRoom();
    // The host must be back in the lobby before the next call creates a room; the guest needs no
    // wait, as the next call disconnects it first.
    if (!until([&] { return host.lobbies > hostLobbies; })) return -1;
    return micros;
  }

  // The queue and io thread are declared before the seats that refer to them, so they are
  // destroyed after them.
  engine::MainThreadQueue queue;
  engine::net::IoThread io;
  Seat host{io, queue};
  Seat guest{io, queue};
};

void report(const char* what, std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  // Takes the sample at the rounded-down rank and turns microseconds into milliseconds: with 500
  // samples, p99 is index 494 (0.99 * 499 = 494.01). The samples must not be empty, which the
  // minimum of 10 joins ensures.
  const auto at = [&](double q) { return samples[static_cast<std::size_t>(q * (samples.size() - 1))] / 1000.0; };
  std::printf("%s: median %.3f ms, p99 %.3f ms (%zu joins)\n", what, at(0.5), at(0.99), samples.size());
}

}  // namespace

int main(int argc, char** argv) {
  int joins = 500;
  CLI::App app("Join time on the room's node and through a redirect from another node");
  app.add_option("--joins", joins, "joins of each kind")->check(CLI::Range(10, 100'000));
  CLI11_PARSE(app, argc, argv);
  try {
    servertest::RedisServer redis;
    Node one(redis.url(), "one");
    Node two(redis.url(), "two");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // both announced
    // Declared after the nodes, so its clients go away before the servers stop.
    Bench bench;
    std::vector<double> direct, redirected;
    for (int i = 0; i < joins; ++i) {
      // Both kinds alternate, so a change in machine load falls on both. Even and odd numbers keep
      // room names distinct: i = 3 gives bench-6 and bench-7.
      const double sameNode = bench.join(one.url(), one.url(), 2 * i);
      const double otherNode = bench.join(one.url(), two.url(), 2 * i + 1);
      if (sameNode < 0 || otherNode < 0) {
        std::cerr << "ginrummy-bench-redirect: a join failed\n";
        return 1;
      }
      direct.push_back(sameNode);
      redirected.push_back(otherNode);
    }
    report("join on the room's node", direct);
    report("join through a redirect", redirected);
    std::printf("round trip to a node (ping): %d ms as the client rounds it\n", bench.host.client.roundTripTime());
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "ginrummy-bench-redirect: " << error.what() << "\n";
    return 1;
  }
}
