#pragma once
// Random matchmaking while the rooms play: pairs of clients of a version of
// their own, one making a room with a lobby property naming its pair, the
// other arriving on a fresh connection and asking for a random room with that
// property. With several nodes every other arrival starts on a node that does
// not hold the room and follows the redirect. Each join's time, from the
// request to `joined`, is sampled by phase.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "tools/loadtest/LoadClient.h"
#include "tools/loadtest/LoadRun.h"

namespace loadtest {

class Matchmaking {
 public:
  Matchmaking(RunState& state, std::vector<boost::asio::ip::tcp::endpoint> nodes, int pairs,
              boost::asio::ssl::context* tls);
  ~Matchmaking();
  void stop();

  // Read after stop(): microseconds, load phase only.
  std::vector<std::uint32_t> direct, redirected;
  std::uint64_t noMatch = 0;  // random joins that found nothing (counted, then tried again)

 private:
  struct Pair;
  void onCreatorText(Pair& pair, const std::string& text);
  void onJoinerText(Pair& pair, const std::string& text, Clock::time_point received);
  void arrive(Pair& pair, std::size_t node);
  void nextCycle(Pair& pair);

  boost::asio::io_context mIo{1};
  std::thread mThread;
  RunState& mState;
  std::vector<boost::asio::ip::tcp::endpoint> mNodes;
  boost::asio::ssl::context* mTls;
  LoadClient::Hooks mCreatorHooks, mJoinerHooks;
  std::vector<std::unique_ptr<Pair>> mPairs;
};

}  // namespace loadtest
