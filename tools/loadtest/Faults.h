#pragma once
// Clients that misbehave beside the load, on their own thread:
// - trickling: raw connections that send a WebSocket upgrade one byte a
//   second and never finish it; the server must drop them at its read
//   limit and keep serving everyone else;
// - vanishing: pairs that sit down at a table, make a move, and drop their
//   connections with a TCP reset mid-game.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "tools/loadtest/LoadClient.h"

namespace loadtest {

class Faults {
 public:
  Faults(boost::asio::ip::tcp::endpoint server, boost::asio::ssl::context* tls);
  ~Faults();
  void start(int trickling, int vanishingPairsPerSecond);
  void stop();

  // Read after stop().
  int trickleConnected = 0;
  int trickleClosedByServer = 0;
  std::vector<double> trickleSecondsToClose;
  int vanishedPairs = 0;  // seated, moved and reset
  int vanishFailures = 0;

 private:
  struct Trickler;
  struct Pair;
  void trickleNext(const std::shared_ptr<Trickler>& trickler);
  void startPair();
  void onPairText(Pair& pair, LoadClient& client, const std::string& text);

  boost::asio::io_context mIo{1};
  boost::asio::steady_timer mPairTimer;
  std::thread mThread;
  boost::asio::ip::tcp::endpoint mServer;
  boost::asio::ssl::context* mTls;
  std::vector<std::shared_ptr<Trickler>> mTricklers;
  std::vector<std::unique_ptr<Pair>> mPairs;
  LoadClient::Hooks mPairHooks;
  std::chrono::milliseconds mPairInterval{0};
  int mNextPair = 0;
};

}  // namespace loadtest
