/*
 * Plays pairs of clients in a loop driven by the server's answers: the creator makes a room, a
 * fresh joiner asks for a random room with the pair's property, and the joiner's departure makes
 * the creator leave and begin again. The text handlers send each next request, while timers only
 * pace the cycles and space the retries. All of it runs on one io_context thread, so pair state
 * and samples need no lock, but they may be read from outside only after stop() has joined that
 * thread. The run's phase and failure count are shared through atomics.
 */
#include "tools/loadtest/Matchmaking.h"

#include <cstdio>

#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>

namespace loadtest {

using Json = nlohmann::json;
using tcp = boost::asio::ip::tcp;

namespace {

// A version of their own: the random joins see only these pairs' rooms.
constexpr const char* kVersion = "loadtest-matchmaking";
// A pair starts a cycle at most this often, so the creator's two requests
// per cycle stay well inside the server's messages-per-second bound.
constexpr auto kCycle = std::chrono::milliseconds(40);

std::string hello(const std::string& nickname) {
  return Json{{"op", "hello"}, {"version", kVersion}, {"nickname", nickname}}.dump();
}

}  // namespace

// The address must stay fixed, because timer callbacks keep a raw pointer to the pair; that is why
// mPairs holds unique_ptrs. The creator lives for the whole run, the joiner is replaced at every
// arrival.
struct Matchmaking::Pair {
  explicit Pair(boost::asio::io_context& io) : pacer(io), retry(io) {}
  int index = 0;
  std::size_t creatorNode = 0;
  std::shared_ptr<LoadClient> creator, joiner;
  std::uint64_t cycle = 0;
  bool redirectedNow = false;
  std::string redirectRoom;
  Clock::time_point cycleStart, joinStart;
  boost::asio::steady_timer pacer, retry;
};

Matchmaking::Matchmaking(RunState& state, std::vector<tcp::endpoint> nodes, int pairs, boost::asio::ssl::context* tls)
    : mState(state), mNodes(std::move(nodes)), mTls(tls) {
  // Connections closed after Done are part of the shutdown and are not counted. The counter is
  // shared with the rest of the run, so once it has reached five these closings are counted but no
  // longer printed.
  const auto failure = [this](const std::string& what) {
    if (mState.phase.load() == Phase::Done) return;
    if (mState.failures.fetch_add(1) < 5) std::fprintf(stderr, "ginrummy-loadtest: matchmaking %s\n", what.c_str());
  };
  mCreatorHooks.onText = [this](LoadClient& client, const std::string& text, Clock::time_point) {
    onCreatorText(*mPairs[static_cast<std::size_t>(client.index())], text);
  };
  mCreatorHooks.onClosed = [failure](LoadClient& client, const std::string& why) {
    failure("creator " + std::to_string(client.index()) + " closed: " + why);
  };
  mJoinerHooks.onText = [this](LoadClient& client, const std::string& text, Clock::time_point received) {
    onJoinerText(*mPairs[static_cast<std::size_t>(client.index())], text, received);
  };
  mJoinerHooks.onClosed = [failure](LoadClient& client, const std::string& why) {
    failure("joiner " + std::to_string(client.index()) + " closed: " + why);
  };
  // The pairs are complete before the thread starts, so no handler looks into mPairs while it
  // still grows. Creators go round the nodes: with three nodes, pair 4 makes its rooms on node
  // index 1.
  for (int p = 0; p < pairs; ++p) {
    auto pair = std::make_unique<Pair>(mIo);
    pair->index = p;
    pair->creatorNode = static_cast<std::size_t>(p) % mNodes.size();
    pair->creator = std::make_shared<LoadClient>(mIo, p, mCreatorHooks, mTls);
    pair->creator->connect(mNodes[pair->creatorNode], "/relay");
    pair->creator->send(hello("mc" + std::to_string(p)));
    mPairs.push_back(std::move(pair));
  }
  mThread = std::thread([this] { mIo.run(); });
}

Matchmaking::~Matchmaking() { stop(); }

void Matchmaking::onCreatorText(Pair& pair, const std::string& text) {
  // Parsing without exceptions turns malformed text into a discarded value, which is no object and
  // is dropped below.
  const Json message = Json::parse(text, nullptr, false);
  if (!message.is_object()) return;
  const std::string op = message.value("op", "");
  if (op == "joinedLobby") {
    // A cycle that took 15 ms waits another 25 ms; one that took 60 ms goes on at once, as does
    // the first, whose cycleStart is still the clock's epoch.
    pair.pacer.expires_at(std::max(Clock::now(), pair.cycleStart + kCycle));
    pair.pacer.async_wait([this, p = &pair](boost::system::error_code ec) {
      if (!ec) nextCycle(*p);
    });
  } else if (op == "joined") {
    // The room is made; a player arrives, on the room's node or, every other
    // time when there are several, on the next one.
    const bool away = mNodes.size() > 1 && pair.cycle % 2 == 1;
    // Cleared before arrive(), since the joiner's answer to joinedLobby reads it to choose between
    // a first request and a redirected one.
    pair.redirectedNow = false;
    arrive(pair, away ? (pair.creatorNode + 1) % mNodes.size() : pair.creatorNode);
  } else if (op == "playerLeft") {
    // Only when the creator is back in the lobby does its next joinedLobby start another cycle.
    pair.creator->send(R"({"op":"leaveRoom"})");
  } else if (op == "error") {
    ++mState.failures;
    std::fprintf(stderr, "ginrummy-loadtest: matchmaking room: %s\n", message.value("message", "").c_str());
  }
}

// The count rises before the room is made, so the first cycle is number 1 and, with several nodes,
// its joiner arrives away from the room's node.
void Matchmaking::nextCycle(Pair& pair) {
  ++pair.cycle;
  pair.cycleStart = Clock::now();
  const Json props{{"pair", {{"i", pair.index}}}};
  pair.creator->send(Json{{"op", "createRoom"},
                          {"name", ""},
                          {"maxPlayers", 2},
                          {"visible", true},
                          {"open", true},
                          {"props", props},
                          {"lobbyProps", Json::array({"pair"})}}
                         .dump());
}

// Serves both a new arrival and the second leg of a redirect; either way the old joiner is closed
// and a new connection greets the node first.
void Matchmaking::arrive(Pair& pair, std::size_t node) {
  if (pair.joiner) pair.joiner->close();
  pair.joiner = std::make_shared<LoadClient>(mIo, pair.index, mJoinerHooks, mTls);
  pair.joiner->connect(mNodes[node], "/relay");
  pair.joiner->send(hello("mj" + std::to_string(pair.index)));
}

void Matchmaking::onJoinerText(Pair& pair, const std::string& text, Clock::time_point received) {
  const Json message = Json::parse(text, nullptr, false);
  if (!message.is_object()) return;
  const std::string op = message.value("op", "");
  Json request{{"op", "joinRandom"}, {"expected", {{"pair", {{"i", pair.index}}}}}, {"maxPlayers", 2}};
  if (op == "joinedLobby") {
    if (pair.redirectedNow) {
      request["redirected"] = true;
      request["room"] = pair.redirectRoom;
    } else {
      // Set only for the first request, so a redirected join's time includes the second connection
      // and its greeting.
      pair.joinStart = Clock::now();
    }
    pair.joiner->send(request.dump());
  } else if (op == "redirect") {
    const auto port = portOfRelayUrl(message.value("url", ""));
    // The size of mNodes stands for "no such node"; it remains when the URL has no port or names a
    // port outside the run.
    std::size_t node = mNodes.size();
    for (std::size_t n = 0; port && n < mNodes.size(); ++n) {
      if (mNodes[n].port() == *port) node = n;
    }
    if (pair.redirectedNow || node == mNodes.size()) {
      ++mState.failures;
      std::fprintf(stderr, "ginrummy-loadtest: matchmaking: unexpected redirect %s\n", text.c_str());
      return;
    }
    pair.redirectedNow = true;
    // Kept in the pair because the request can go out only after the new connection has been
    // greeted.
    pair.redirectRoom = message.value("room", "");
    arrive(pair, node);
  } else if (op == "joined") {
    // The phase at the answer decides: a join asked for during warmup but answered under load is
    // sampled.
    if (mState.phase.load() == Phase::Load) {
      (pair.redirectedNow ? redirected : direct)
          .push_back(static_cast<std::uint32_t>(
              std::chrono::duration_cast<std::chrono::microseconds>(received - pair.joinStart).count()));
    }
    // Leaving empties the room; the creator then makes the next one.
    pair.joiner->close();
  } else if (op == "error" && message.value("code", "") == "noMatch") {
    // The room was not yet in the directory: asked again (the time counts).
    ++noMatch;
    pair.retry.expires_after(std::chrono::milliseconds(2));
    // The request is copied into the callback, so a retry after a redirect still carries its room;
    // joinStart stays as it was.
    pair.retry.async_wait([p = &pair, request](boost::system::error_code ec) {
      if (!ec) p->joiner->send(request.dump());
    });
  } else if (op == "error") {
    ++mState.failures;
    std::fprintf(stderr, "ginrummy-loadtest: matchmaking join: %s\n", text.c_str());
  }
}

// A second call, such as the destructor's after an explicit stop, finds the thread no longer
// joinable and returns.
void Matchmaking::stop() {
  if (!mThread.joinable()) return;
  // Timers and clients are touched on their own thread only, hence the post; stopping the context
  // there lets run() return and the join below finish.
  boost::asio::post(mIo, [this] {
    for (auto& pair : mPairs) {
      pair->pacer.cancel();
      pair->retry.cancel();
      pair->creator->close();
      if (pair->joiner) pair->joiner->close();
    }
    mIo.stop();
  });
  mThread.join();
}

}  // namespace loadtest
