#include "tools/loadtest/Faults.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <nlohmann/json.hpp>

namespace loadtest {

using tcp = boost::asio::ip::tcp;
using Json = nlohmann::json;

namespace {

constexpr std::string_view kSlowUpgrade =
    "GET /relay HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nX-Padding: ";

}  // namespace

struct Faults::Trickler {
  explicit Trickler(boost::asio::io_context& io) : socket(io), timer(io) {}
  tcp::socket socket;
  boost::asio::steady_timer timer;
  Clock::time_point opened;
  std::size_t sent = 0;
  char readByte = 0;
  bool closed = false;
};

struct Faults::Pair {
  explicit Pair(boost::asio::io_context& io) : vanish(io) {}
  boost::asio::steady_timer vanish;
  int index = 0;
  std::shared_ptr<LoadClient> creator, joiner;
  bool creatorIn = false, joinerInLobby = false, done = false;
};

Faults::Faults(tcp::endpoint server, boost::asio::ssl::context* tls) : mPairTimer(mIo), mServer(server), mTls(tls) {
  mPairHooks.onText = [this](LoadClient& client, const std::string& text, Clock::time_point) {
    onPairText(*mPairs[static_cast<std::size_t>(client.index() / 2)], client, text);
  };
  mPairHooks.onClosed = [this](LoadClient& client, const std::string&) {
    if (!mPairs[static_cast<std::size_t>(client.index() / 2)]->done) ++vanishFailures;
  };
}

Faults::~Faults() { stop(); }

void Faults::start(int trickling, int vanishingPairsPerSecond) {
  boost::asio::post(mIo, [this, trickling, vanishingPairsPerSecond] {
    for (int i = 0; i < trickling; ++i) {
      auto trickler = std::make_shared<Trickler>(mIo);
      mTricklers.push_back(trickler);
      trickler->socket.async_connect(mServer, [this, trickler](boost::system::error_code ec) {
        if (ec) return;
        ++trickleConnected;
        trickler->opened = Clock::now();
        // The server closing the connection ends this read.
        trickler->socket.async_read_some(
            boost::asio::buffer(&trickler->readByte, 1), [this, trickler](boost::system::error_code, std::size_t) {
              if (trickler->closed) return;
              trickler->closed = true;
              ++trickleClosedByServer;
              trickleSecondsToClose.push_back(std::chrono::duration<double>(Clock::now() - trickler->opened).count());
              trickler->timer.cancel();
            });
        trickleNext(trickler);
      });
    }
    if (vanishingPairsPerSecond > 0) {
      mPairInterval = std::chrono::milliseconds(1000 / vanishingPairsPerSecond);
      startPair();
    }
  });
  mThread = std::thread([this] { mIo.run(); });
}

void Faults::trickleNext(const std::shared_ptr<Trickler>& trickler) {
  if (trickler->closed) return;
  const char byte = trickler->sent < kSlowUpgrade.size() ? kSlowUpgrade[trickler->sent] : 'x';
  ++trickler->sent;
  boost::system::error_code ignored;
  boost::asio::write(trickler->socket, boost::asio::buffer(&byte, 1), ignored);
  trickler->timer.expires_after(std::chrono::seconds(1));
  trickler->timer.async_wait([this, trickler](boost::system::error_code ec) {
    if (!ec) trickleNext(trickler);
  });
}

void Faults::startPair() {
  auto pair = std::make_unique<Pair>(mIo);
  pair->index = mNextPair++;
  pair->creator = std::make_shared<LoadClient>(mIo, pair->index * 2, mPairHooks, mTls);
  pair->joiner = std::make_shared<LoadClient>(mIo, pair->index * 2 + 1, mPairHooks, mTls);
  const std::string name = std::to_string(pair->index);
  for (auto* client : {pair->creator.get(), pair->joiner.get()}) {
    client->connect(mServer, "/relay");
    client->send(Json{{"op", "hello"}, {"version", "loadtest"}, {"nickname", "v" + name}}.dump());
  }
  mPairs.push_back(std::move(pair));
  mPairTimer.expires_after(mPairInterval);
  mPairTimer.async_wait([this](boost::system::error_code ec) {
    if (!ec) startPair();
  });
}

void Faults::onPairText(Pair& pair, LoadClient& client, const std::string& text) {
  const Json message = Json::parse(text, nullptr, false);
  if (!message.is_object() || pair.done) return;
  const std::string op = message.value("op", "");
  const bool isCreator = client.index() % 2 == 0;
  std::string roomName("vanish-");
  roomName.append(std::to_string(pair.index));
  if (op == "joinedLobby") {
    if (isCreator) return client.send(Json{{"op", "createRoom"}, {"name", roomName}, {"maxPlayers", 2}}.dump());
    pair.joinerInLobby = true;
    if (pair.creatorIn) client.send(Json{{"op", "joinRoom"}, {"name", roomName}}.dump());
    return;
  }
  if (op != "joined") return;
  if (isCreator) {
    pair.creatorIn = true;
    if (pair.joinerInLobby) pair.joiner->send(Json{{"op", "joinRoom"}, {"name", roomName}}.dump());
    return;
  }
  // Seated: a move, and a moment later both vanish before the game goes on.
  client.send(R"({"op":"rpc","target":"others","method":"onAddNewCardToPlayer","args":[{"i":2}]})");
  pair.done = true;
  pair.vanish.expires_after(std::chrono::milliseconds(100));
  pair.vanish.async_wait([this, p = &pair](boost::system::error_code ec) {
    if (ec) return;
    ++vanishedPairs;
    p->creator->reset();
    p->joiner->reset();
  });
}

void Faults::stop() {
  if (!mThread.joinable()) return;
  boost::asio::post(mIo, [this] {
    mPairTimer.cancel();
    for (auto& trickler : mTricklers) {
      trickler->closed = true;
      trickler->timer.cancel();
      boost::system::error_code ignored;
      trickler->socket.close(ignored);
    }
    for (auto& pair : mPairs) {
      pair->done = true;
      pair->vanish.cancel();
      pair->creator->close();
      pair->joiner->close();
    }
    mIo.stop();
  });
  mThread.join();
}

}  // namespace loadtest
