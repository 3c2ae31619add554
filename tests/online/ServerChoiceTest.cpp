// Which server the game uses, and the embedded default it starts itself.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/net/RoomClient.h"
#include "online/LocalServer.h"
#include "online/ServerAddress.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A port nothing listens on right now.
std::uint16_t freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero, which makes bind pick a free one; getsockname then reads back which it
  // was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Looks every 50 ms and once more after the deadline, so a condition that came true during the
// last sleep still counts. It runs no frames, so it suits only conditions that need no main-thread
// queue.
bool waitUntil(const std::function<bool()>& done, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return done();
}

// The first source that names an address wins. An empty option or environment value counts as
// unset, just like a missing one, and with nothing named anywhere the result is nullopt rather
// than an empty address.
TEST(ServerChoice, OptionThenEnvironmentThenAsset) {
  EXPECT_EQ(online::chooseServerUrl(std::string("ws://a:1"), "ws://b:2", "ws://c:3"), "ws://a:1");
  EXPECT_EQ(online::chooseServerUrl(std::nullopt, "ws://b:2", "ws://c:3"), "ws://b:2");
  EXPECT_EQ(online::chooseServerUrl(std::string(), "", "ws://c:3"), "ws://c:3");
  EXPECT_EQ(online::chooseServerUrl(std::nullopt, nullptr, ""), std::nullopt);
}

TEST(ServerChoice, AssetAddressIsReadWhenPresent) {
  testsupport::TempFolder folder;
  const fs::path file = folder.path() / "GameData.json";
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // read; each later write replaces the whole file.
  std::ofstream(file) << R"({"gameVersion": 1, "serverUrl": "ws://10.0.0.2:47800"})";
  EXPECT_EQ(online::readAssetServerUrl(file), "ws://10.0.0.2:47800");
  std::ofstream(file) << R"({"gameVersion": 1, "serverUrl": 5})";
  // A number in place of the text, broken JSON and a missing file all read as an empty address,
  // the same answer as an asset that names no server.
  EXPECT_EQ(online::readAssetServerUrl(file), "");
  std::ofstream(file) << "not json";
  EXPECT_EQ(online::readAssetServerUrl(file), "");
  EXPECT_EQ(online::readAssetServerUrl(folder.path() / "missing.json"), "");
  // The shipped asset names none: the embedded default.
  EXPECT_EQ(online::readAssetServerUrl(fs::path(GINRUMMY_SOURCE_DIR) / "assets" / "config" / "GameData.json"), "");
}

TEST(ServerChoice, OnlyWebSocketAddressesAreUsable) {
  EXPECT_TRUE(online::isUsableServerUrl("ws://127.0.0.1:47800"));
  EXPECT_TRUE(online::isUsableServerUrl("wss://game.example:443"));
  EXPECT_FALSE(online::isUsableServerUrl("http://127.0.0.1:47800"));
  // Refused for its missing port alone: the scheme and host are the same as in the accepted
  // address above.
  EXPECT_FALSE(online::isUsableServerUrl("ws://127.0.0.1"));
  EXPECT_FALSE(online::isUsableServerUrl("127.0.0.1:47800"));
}

TEST(ServerChoice, OnlyLoopbackAddressesAreLocal) {
  // The name 127.example.org begins like a loopback address but is an ordinary host name, so
  // comparing only the start of the host would fail here.
  const std::pair<const char*, bool> cases[] = {
      {"", true},  // the embedded default
      {"ws://127.0.0.1:47800", true},
      {"wss://localhost:443", true},
      {"ws://[::1]:47800", true},
      {"wss://127.example.org:443", false},
      {"wss://game.example:443", false},
      {"not an address", false},
  };
  for (const auto& [url, local] : cases) {
    online::ServerChoice::url = url;
    EXPECT_EQ(online::chosenServerIsLocal(), local) << url;
  }
  // The address is shared by the whole process, so it must not stay set for the tests that follow.
  online::ServerChoice::reset();
}

// The steps build on each other: the second call needs the server of the first still listening,
// and the client must connect before the one-second idle span lets it end.
TEST(EmbeddedServer, StartedOnceSharedAndGoneWhenIdle) {
  testsupport::TempFolder folder;
  online::LocalServerPlan plan;
  plan.port = freePort();
  plan.program = GINRUMMY_SERVER_PROGRAM;
  plan.dataFolder = folder.path() / "server";
  plan.idleExitSeconds = 1;

  const online::LocalServerResult first = online::ensureLocalServer(plan);
  ASSERT_TRUE(first.ok()) << first.error;
  EXPECT_TRUE(first.started);
  EXPECT_EQ(first.url, "ws://127.0.0.1:" + std::to_string(plan.port));

  // A second game finds it listening and starts none.
  const online::LocalServerResult second = online::ensureLocalServer(plan);
  ASSERT_TRUE(second.ok());
  EXPECT_FALSE(second.started);

  // A connected game keeps it running past its idle span.
  engine::net::IoThread io;
  engine::MainThreadQueue queue;
  // Declared after the thread and the queue it uses, so it is destroyed before them.
  engine::net::RoomClient client(io, queue);
  bool inLobby = false;
  client.events.onJoinedLobby = [&] { inLobby = true; };
  ASSERT_TRUE(client.connect(first.url, "v4.1", "first"));
  ASSERT_TRUE(nettest::runFramesUntil(
      queue, [&] { return inLobby; }, [&] { client.flush(); }));
  // 2.5 seconds is well past the idle span of one second, so a server that ignored its connected
  // client would be gone by the check below.
  nettest::runFramesFor(queue, 2500ms, [&] { client.flush(); });
  EXPECT_TRUE(online::isListening(plan.port));

  // Once the last game has left it ends by itself.
  client.disconnect();
  // Waits for the port to close instead of a fixed time, as the idle span has to run out first.
  EXPECT_TRUE(waitUntil([&] { return !online::isListening(plan.port); }, 20s));
}

// Covers three failures: no program named, a path that does not exist, and a program that starts
// but exits at once.
TEST(EmbeddedServer, ServerThatCannotStartIsAnErrorNotAHang) {
  testsupport::TempFolder folder;
  online::LocalServerPlan plan;
  plan.port = freePort();
  plan.dataFolder = folder.path() / "server";
  plan.startTimeout = 30s;

  plan.program = "";
  EXPECT_FALSE(online::ensureLocalServer(plan).ok());
  plan.program = folder.path() / "no-such-server";
  EXPECT_FALSE(online::ensureLocalServer(plan).ok());
  // A program that ends without ever listening is noticed at its end, long before the timeout.
  plan.program = "/bin/true";
  const auto before = std::chrono::steady_clock::now();
  const online::LocalServerResult result = online::ensureLocalServer(plan);
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(result.error.empty());
  // The bound lies below the 30-second startTimeout, so a call that merely waited for the timeout
  // would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 20s);
}

TEST(EmbeddedServer, StarterAnswersOnTheMainThread) {
  testsupport::TempFolder folder;
  engine::MainThreadQueue queue;
  online::LocalServerPlan plan;
  plan.port = freePort();
  plan.program = folder.path() / "no-such-server";
  plan.dataFolder = folder.path() / "server";
  // Empty until the callback has run, which tells an answer still to come from one that reports an
  // error.
  std::optional<online::LocalServerResult> answer;
  online::LocalServerStarter starter(queue);
  starter.start(plan, [&](const online::LocalServerResult& r) { answer = r; });
  // The answer is delivered through the queue, so frames must run for it to arrive; blocking this
  // thread instead would hold it back.
  ASSERT_TRUE(nettest::runFramesUntil(queue, [&] { return answer.has_value(); }));
  EXPECT_FALSE(answer->ok());
}

}  // namespace
