#include "tools/loadtest/LoadRun.h"

#include <cstdio>
#include <optional>
#include <random>

#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>

namespace loadtest {

using Json = nlohmann::json;
using tcp = boost::asio::ip::tcp;

namespace {

// Counts from the steady clock's own epoch, so a stamp can be compared only with readings of the
// same clock, which sender and receiver share here.
std::int64_t nowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The send time travels as the last argument (steady-clock nanoseconds).
std::optional<std::int64_t> stampOf(const Json& message) {
  const auto& args = message.value("args", Json::array());
  if (args.empty() || !args.back().contains("s")) return std::nullopt;
  return std::stoll(args.back()["s"].get<std::string>());
}

// The stamp travels as the last argument; the latency is now minus it.
std::optional<Clock::duration> latencyOf(const Json& message, Clock::time_point received) {
  const auto sent = stampOf(message);
  if (!sent) return std::nullopt;
  return received - Clock::time_point(std::chrono::nanoseconds(*sent));
}

void reportFailure(RunState& state, const std::string& what) {
  // Connections that end once the run is done are part of shutting down and are not counted.
  if (state.phase.load() == Phase::Done) return;
  // fetch_add returns the count before the addition, so the failures that see 0 to 4 are printed
  // and later ones are only counted, whichever thread reports them.
  if (state.failures.fetch_add(1) < 5) std::fprintf(stderr, "ginrummy-loadtest: %s\n", what.c_str());
}

std::uint32_t microsSince(Clock::time_point start, Clock::time_point end) {
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(end - start).count());
}

std::string hello(const std::string& nickname) {
  return Json{{"op", "hello"}, {"version", "loadtest"}, {"nickname", nickname}}.dump();
}

}  // namespace

std::optional<std::uint16_t> portOfRelayUrl(const std::string& url) {
  const std::string host = "://127.0.0.1:";
  const auto at = url.find(host);
  if (at == std::string::npos) return std::nullopt;
  const auto start = at + host.size();
  const auto slash = url.find('/', start);
  if (slash == std::string::npos || slash == start || slash - start > 5) return std::nullopt;
  int port = 0;
  for (std::size_t i = start; i < slash; ++i) {
    if (url[i] < '0' || url[i] > '9') return std::nullopt;
    port = port * 10 + (url[i] - '0');
  }
  if (port <= 0 || port > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(port);
}

struct Shard::Room {
  explicit Room(boost::asio::io_context& io) : timer(io) {}
  int index = 0;
  std::shared_ptr<LoadClient> creator, joiner;
  bool creatorIn = false, joinerInLobby = false, seated = false;
  bool joinSent = false, redirected = false;
  std::size_t creatorNode = 0, joinerNode = 0;  // the joiner's is where it sits in the end
  Clock::time_point joinStart;
  int turn = 0;  // 0: the creator (actor 1) plays, 1: the joiner (actor 2)
  boost::asio::steady_timer timer;
};

Shard::Shard(int id, const RunSettings& settings, RunState& state, std::vector<tcp::endpoint> nodes)
    : mPacer(mIo), mKeepAlive(mIo), mSettings(settings), mState(state), mNodes(std::move(nodes)), mId(id) {
  perNode.resize(mNodes.size());
  mHooks.onOpen = [this](LoadClient&) { ++mState.connected; };
  mHooks.onText = [this](LoadClient& client, const std::string& text, Clock::time_point received) {
    onText(client, text, received);
  };
  mHooks.onClosed = [this](LoadClient& client, const std::string& why) {
    reportFailure(mState, "client " + std::to_string(mId) + "/" + std::to_string(client.index()) + " closed: " + why);
  };
}

Shard::~Shard() { stop(); }

void Shard::addRoom(int roomIndex) {
  auto room = std::make_unique<Room>(mIo);
  room->index = roomIndex;
  const std::size_t nodeCount = mNodes.size();
  room->creatorNode = static_cast<std::size_t>(roomIndex) % nodeCount;
  // Every other room of each node: the joiner first reaches a node that
  // does not hold it.
  const auto away = static_cast<std::size_t>(roomIndex) / nodeCount % 2;
  room->joinerNode = (room->creatorNode + away) % nodeCount;
  const int local = static_cast<int>(mRooms.size());
  room->creator = std::make_shared<LoadClient>(mIo, local * 2, mHooks, mSettings.tls);
  room->joiner = std::make_shared<LoadClient>(mIo, local * 2 + 1, mHooks, mSettings.tls);
  mRooms.push_back(std::move(room));
}

void Shard::start() {
  boost::asio::post(mIo, [this] {
    mRampStart = Clock::now();
    connectBatch();
    keepAlive();
  });
  mThread = std::thread([this] { mIo.run(); });
}

void Shard::connectBatch() {
  // As many rooms as this shard's share of the ramp rate has made due by
  // now (at least one a tick), so the rate holds whatever the tick's length.
  const double roomsPerSecond = static_cast<double>(mSettings.rampPerSecond) / mSettings.threads / 2.0;
  const double elapsed = std::chrono::duration<double>(Clock::now() - mRampStart).count();
  const auto due = std::max(mNextToConnect + 1, static_cast<std::size_t>(elapsed * roomsPerSecond) + 1);
  for (; mNextToConnect < due && mNextToConnect < mRooms.size(); ++mNextToConnect) {
    Room& room = *mRooms[mNextToConnect];
    const std::string name = std::to_string(room.index);
    room.creator->connect(mNodes[room.creatorNode], "/relay");
    room.creator->send(hello("c" + name));
    room.joiner->connect(mNodes[room.joinerNode], "/relay");
    room.joiner->send(hello("j" + name));
  }
  if (mNextToConnect >= mRooms.size()) return;
  mPacer.expires_after(std::chrono::milliseconds(10));
  mPacer.async_wait([this](boost::system::error_code ec) {
    if (!ec) connectBatch();
  });
}

// As the game's client does: a ping after 10 s of silence, so a player
// waiting for the room's first turn stays inside the server's idle limit.
void Shard::keepAlive() {
  const auto silentSince = Clock::now() - std::chrono::seconds(10);
  for (std::size_t r = 0; r < mNextToConnect && r < mRooms.size(); ++r) {
    for (LoadClient* client : {mRooms[r]->creator.get(), mRooms[r]->joiner.get()}) {
      if (client->lastSend() < silentSince) client->send(R"({"op":"ping"})");
    }
  }
  mKeepAlive.expires_after(std::chrono::seconds(2));
  mKeepAlive.async_wait([this](boost::system::error_code ec) {
    if (!ec) keepAlive();
  });
}

void Shard::onText(LoadClient& client, const std::string& text, Clock::time_point received) {
  const Json message = Json::parse(text, nullptr, false);
  if (!message.is_object()) return;
  const std::string op = message.value("op", "");
  Room& room = *mRooms[static_cast<std::size_t>(client.index() / 2)];
  const bool isCreator = client.index() % 2 == 0;
  const std::string roomName = "lt-" + std::to_string(room.index);

  if (op == "joinedLobby") {
    if (room.seated) return;
    if (isCreator) return client.send(Json{{"op", "createRoom"}, {"name", roomName}, {"maxPlayers", 2}}.dump());
    room.joinerInLobby = true;
    if (room.creatorIn) sendJoin(room);
    return;
  }
  if (op == "joined") {
    if (!isCreator) {
      room.seated = true;
      ++mState.seated;
      NodeSamples& home = perNode[room.creatorNode];
      (room.redirected ? home.joinRedirected : home.joinDirect).push_back(microsSince(room.joinStart, received));
      return;
    }
    room.creatorIn = true;
    if (room.joinerInLobby) sendJoin(room);
    return;
  }
  if (op == "redirect") {
    if (isCreator || room.redirected || room.seated) {
      return reportFailure(mState, "room " + roomName + ": unexpected redirect");
    }
    return followRedirect(room, message.value("url", ""));
  }
  if (op == "error") return reportFailure(mState, "room " + roomName + ": " + message.value("message", ""));
  if (op != "rpc") return;

  if (const auto sent = stampOf(message); sent && mWindow.holds(*sent)) {
    NodeSamples& home = perNode[room.creatorNode];
    const auto latency = received - Clock::time_point(std::chrono::nanoseconds(*sent));
    home.relay.push_back(
        static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(latency).count()));
    ++home.received;
  }
  if (message.value("method", "") != "onAckTurnOver") return;
  // The game's acknowledgement scheme: the other player acknowledges too,
  // and the master (the creator) then hands the turn on.
  const bool receiverHoldsTurn = (room.turn == 0) == isCreator;
  const int actor = isCreator ? 1 : 2;
  if (!receiverHoldsTurn) sendCall(room, client, actor, "onAckTurnOver");
  if (isCreator) sendCall(room, client, actor, "setNextPlayerTurn");
}

void Shard::sendJoin(Room& room) {
  const std::string roomName = "lt-" + std::to_string(room.index);
  if (!room.redirected) {
    // Sent once; a redirected joiner repeats it on its new node's lobby.
    if (room.joinSent) return;
    room.joinSent = true;
    room.joinStart = Clock::now();
    return room.joiner->send(Json{{"op", "joinRoom"}, {"name", roomName}}.dump());
  }
  room.joiner->send(Json{{"op", "joinRoom"}, {"name", roomName}, {"redirected", true}}.dump());
}

// As the client library does: one reconnect to the room's node, the same
// greeting, the request again marked as redirected.
void Shard::followRedirect(Room& room, const std::string& url) {
  const std::string roomName = "lt-" + std::to_string(room.index);
  const auto port = portOfRelayUrl(url);
  std::size_t node = mNodes.size();
  for (std::size_t n = 0; port && n < mNodes.size(); ++n) {
    if (mNodes[n].port() == *port) node = n;
  }
  if (node == mNodes.size()) return reportFailure(mState, "room " + roomName + ": redirect to unknown " + url);
  room.redirected = true;
  room.joinerNode = node;
  const int index = room.joiner->index();
  room.joiner->close();
  room.joiner = std::make_shared<LoadClient>(mIo, index, mHooks, mSettings.tls);
  room.joiner->connect(mNodes[node], "/relay");
  room.joiner->send(hello("j" + std::to_string(room.index)));
  // The join follows the new lobby's `joinedLobby`.
}

void Shard::startTurns(Window window) {
  boost::asio::post(mIo, [this, window] {
    mWindow = window;
    std::mt19937 random(static_cast<unsigned>(mId) * 7919u + 1u);
    std::uniform_int_distribution<int> offset(0, static_cast<int>(mSettings.turnInterval.count()) - 1);
    for (auto& room : mRooms) {
      room->timer.expires_after(std::chrono::milliseconds(offset(random)));
      Room* r = room.get();
      room->timer.async_wait([this, r](boost::system::error_code ec) {
        if (!ec) playTurn(*r);
      });
    }
  });
}

void Shard::playTurn(Room& room) {
  // A room that is not seated yet sends nothing, but its timer keeps running, so it joins in at a
  // later turn.
  if (room.seated) {
    LoadClient& holder = room.turn == 0 ? *room.creator : *room.joiner;
    const int actor = room.turn == 0 ? 1 : 2;
    sendCall(room, holder, actor, "onAddNewCardToPlayer");
    sendCall(room, holder, actor, "onCardDiscardedByOtherPlayer");
    sendCall(room, holder, actor, "onAckTurnOver");
  }
  // Counted from the previous expiry rather than from now, so delays in handling do not add up and
  // the rate of turns holds.
  room.timer.expires_at(room.timer.expiry() + mSettings.turnInterval);
  room.timer.async_wait([this, r = &room](boost::system::error_code ec) {
    if (!ec) {
      // Flipped only when the next turn begins, so the acknowledgements arriving in between still
      // see who played.
      r->turn ^= 1;
      playTurn(*r);
    }
  });
}

void Shard::sendCall(Room& room, LoadClient& from, int actor, const char* method) {
  const std::int64_t now = nowNanos();
  if (mWindow.holds(now)) ++perNode[room.creatorNode].sent;
  from.send(std::string(R"({"op":"rpc","target":"others","method":")") + method + R"(","args":[{"i":)" +
            std::to_string(actor) + R"(},{"s":"7,c,"},{"i":1},{"s":")" + std::to_string(now) + R"("}]})");
}

void Shard::stop() {
  if (!mThread.joinable()) return;
  boost::asio::post(mIo, [this] {
    for (auto& room : mRooms) {
      if (!room->seated) continue;
      ++perNode[room->creatorNode].players;
      ++perNode[room->joinerNode].players;
    }
    for (auto& room : mRooms) {
      room->timer.cancel();
      room->creator->close();
      room->joiner->close();
    }
    mPacer.cancel();
    mKeepAlive.cancel();
    mIo.stop();
  });
  mThread.join();
}

struct Probe::Lane {
  explicit Lane(boost::asio::io_context& io) : timer(io) {}
  int index = 0;
  std::shared_ptr<LoadClient> sender, receiver, echo;
  boost::asio::steady_timer timer;
  int ticks = 0;
};

// A lane's clients are numbered 3 × lane + 0 (sender), 1 (receiver), 2 (echo).
Probe::Probe(RunState& state, tcp::endpoint server, tcp::endpoint echo, boost::asio::ssl::context* tls)
    : mState(state) {
  mRelayHooks.onText = [this](LoadClient& client, const std::string& text, Clock::time_point received) {
    onRelayText(client, text, received);
  };
  mRelayHooks.onClosed = [this](LoadClient&, const std::string& why) {
    reportFailure(mState, "relay probe closed: " + why);
  };
  mEchoHooks.onText = [this](LoadClient&, const std::string& text, Clock::time_point received) {
    onEchoText(text, received);
  };
  mEchoHooks.onClosed = [this](LoadClient&, const std::string& why) {
    reportFailure(mState, "echo probe closed: " + why);
  };
  for (int l = 0; l < kLanes; ++l) {
    auto lane = std::make_unique<Lane>(mIo);
    lane->index = l;
    lane->sender = std::make_shared<LoadClient>(mIo, l * 3, mRelayHooks, tls);
    lane->receiver = std::make_shared<LoadClient>(mIo, l * 3 + 1, mRelayHooks, tls);
    lane->echo = std::make_shared<LoadClient>(mIo, l * 3 + 2, mEchoHooks, tls);
    lane->sender->connect(server, "/relay");
    lane->sender->send(hello("probe-sender-" + std::to_string(l)));
    lane->receiver->connect(server, "/relay");
    lane->receiver->send(hello("probe-receiver-" + std::to_string(l)));
    lane->echo->connect(echo, "/");
    mLanes.push_back(std::move(lane));
  }
  mThread = std::thread([this] { mIo.run(); });
}

Probe::~Probe() { stop(); }

void Probe::onRelayText(LoadClient& client, const std::string& text, Clock::time_point received) {
  const Json message = Json::parse(text, nullptr, false);
  if (!message.is_object()) return;
  const std::string op = message.value("op", "");
  Lane& lane = *mLanes[static_cast<std::size_t>(client.index() / 3)];
  const bool isSender = client.index() % 3 == 0;
  const std::string room = "probe-" + std::to_string(lane.index);
  if (op == "joinedLobby" && isSender) {
    client.send(Json{{"op", "createRoom"}, {"name", room}, {"maxPlayers", 2}}.dump());
  } else if (op == "joined" && isSender) {
    lane.receiver->send(Json{{"op", "joinRoom"}, {"name", room}}.dump());
  } else if (op == "joined") {
    ++mReady;
    // Lanes start 50 / kLanes ms apart, so their calls rarely meet.
    lane.timer.expires_after(std::chrono::microseconds(50'000 / kLanes * lane.index));
    lane.timer.async_wait([this, l = &lane](boost::system::error_code ec) {
      if (!ec) tick(*l);
    });
  } else if (op == "rpc") {
    if (const auto latency = latencyOf(message, received)) record(relayIdle, relayLoad, *latency);
  }
}

void Probe::onEchoText(const std::string& text, Clock::time_point received) {
  // The echoed text is the bare stamp, with no JSON around it.
  const Clock::time_point sent(std::chrono::nanoseconds(std::stoll(text)));
  record(echoIdle, echoLoad, received - sent);
}

void Probe::record(std::vector<std::uint32_t>& idle, std::vector<std::uint32_t>& load, Clock::duration latency) {
  const auto micros =
      static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(latency).count());
  // Samples that arrive outside the idle and load phases are dropped.
  const Phase phase = mState.phase.load();
  if (phase == Phase::Idle) idle.push_back(micros);
  if (phase == Phase::Load) load.push_back(micros);
}

void Probe::tick(Lane& lane) {
  // One call through each path every 50 ms (well inside the server's
  // messages-per-second bound); a lane's two never overlap in time.
  lane.sender->send(R"({"op":"rpc","target":"others","method":"probe","args":[{"s":")" + std::to_string(nowNanos()) +
                    R"("}]})");
  // The receiver only listens; a ping keeps it inside the server's idle limit.
  if (++lane.ticks % 20 == 0) lane.receiver->send(R"({"op":"ping"})");
  lane.timer.expires_after(std::chrono::milliseconds(25));
  lane.timer.async_wait([this, l = &lane](boost::system::error_code ec) {
    if (ec) return;
    l->echo->send(std::to_string(nowNanos()));
    l->timer.expires_after(std::chrono::milliseconds(25));
    l->timer.async_wait([this, l](boost::system::error_code waitError) {
      if (!waitError) tick(*l);
    });
  });
}

void Probe::stop() {
  if (!mThread.joinable()) return;
  boost::asio::post(mIo, [this] {
    for (auto& lane : mLanes) {
      lane->timer.cancel();
      lane->sender->close();
      lane->receiver->close();
      lane->echo->close();
    }
    mIo.stop();
  });
  mThread.join();
}

}  // namespace loadtest
