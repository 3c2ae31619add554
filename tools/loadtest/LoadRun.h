#pragma once
// The load run: shards of two-player rooms, each shard on its own thread,
// playing a turn's calls every turn interval, and the probes that measure
// single calls through the relay and through a bare echo server.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "tools/loadtest/LoadClient.h"
#include "tools/loadtest/Samples.h"

namespace loadtest {

enum class Phase { Setup, Idle, Ramp, Warmup, Load, Done };

struct RunSettings {
  int clients = 2000;
  int threads = 2;
  int rampPerSecond = 2000;
  std::chrono::milliseconds turnInterval{2000};
  // The clients' TLS context (--tls); null for plain ws://.
  boost::asio::ssl::context* tls = nullptr;
};

// What all threads share; the phase decides which samples count.
struct RunState {
  std::atomic<Phase> phase{Phase::Setup};
  std::atomic<int> connected{0};
  std::atomic<int> seated{0};
  std::atomic<int> failures{0};
};

// The port of a redirect's "ws://127.0.0.1:PORT/relay" (or wss://): the
// nodes of a run all listen on loopback, so only the port tells them apart.
std::optional<std::uint16_t> portOfRelayUrl(const std::string& url);

class Shard {
 public:
  // `nodes`: the servers' relay endpoints. A room's creator connects to one
  // node; with several nodes, every other room's joiner first connects to the
  // next node and follows the redirect to the room's own.
  Shard(int id, const RunSettings& settings, RunState& state, std::vector<boost::asio::ip::tcp::endpoint> nodes);
  ~Shard();
  void addRoom(int roomIndex);
  void start();  // connects its clients at its share of the ramp rate
  // Every seated room begins its turn cycle; calls sent inside `window`
  // are counted and timed.
  void startTurns(Window window);
  void stop();

  // Read after stop(), by the node that holds the room (index as in
  // `nodes`): the calls' latencies and counts, the joins by name (request
  // to `joined`) and the players seated at stop().
  std::vector<NodeSamples> perNode;

 private:
  struct Room;
  void connectBatch();
  void keepAlive();
  void onText(LoadClient& client, const std::string& text, Clock::time_point received);
  void playTurn(Room& room);
  void sendCall(Room& room, LoadClient& from, int actor, const char* method);
  void sendJoin(Room& room);
  void followRedirect(Room& room, const std::string& url);

  boost::asio::io_context mIo{1};
  boost::asio::steady_timer mPacer;
  boost::asio::steady_timer mKeepAlive;
  Clock::time_point mRampStart;
  std::thread mThread;
  LoadClient::Hooks mHooks;
  const RunSettings& mSettings;
  RunState& mState;
  std::vector<boost::asio::ip::tcp::endpoint> mNodes;
  std::vector<std::unique_ptr<Room>> mRooms;
  std::size_t mNextToConnect = 0;
  Window mWindow;
  int mId;
};

// Single calls through the relay (probe rooms of two) and through the echo
// server, sampled by phase. Each lane sends one call at a time, a relay call
// and an echo in turn every 50 ms; the lanes are staggered so that together
// they take enough samples for a p99 in a run of half a minute.
class Probe {
 public:
  static constexpr int kLanes = 20;

  Probe(RunState& state, boost::asio::ip::tcp::endpoint server, boost::asio::ip::tcp::endpoint echo,
        boost::asio::ssl::context* tls);
  ~Probe();
  bool ready() const { return mReady.load() == kLanes; }
  void stop();

  std::vector<std::uint32_t> relayIdle, relayLoad, echoIdle, echoLoad;

 private:
  struct Lane;
  void tick(Lane& lane);
  void onRelayText(LoadClient& client, const std::string& text, Clock::time_point received);
  void onEchoText(const std::string& text, Clock::time_point received);
  void record(std::vector<std::uint32_t>& idle, std::vector<std::uint32_t>& load, Clock::duration latency);

  boost::asio::io_context mIo{1};
  std::thread mThread;
  RunState& mState;
  LoadClient::Hooks mRelayHooks;
  LoadClient::Hooks mEchoHooks;
  std::vector<std::unique_ptr<Lane>> mLanes;
  std::atomic<int> mReady{0};
};

}  // namespace loadtest
