// The desktop social sign-in with a real browser: Debian's headless chromium
// opened at the sign-in page of a real ginrummy-server's stand-in (as the
// game opens the system browser), driven through its DevTools protocol over
// the project's own WebSocket client: the identity and its login code typed
// into the page's form, which is submitted; the page sends the browser back
// to the game's loopback address, and the game exchanges the code for the
// access token. Skipped, with the reason, only when chromium cannot start.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/MainThreadQueue.h"
#include "engine/net/IoThread.h"
#include "engine/net/WebSocketSession.h"
#include "engine/net/WebSocketUrl.h"
#include "server/backend/Clock.h"
#include "server/social/SocialStandIn.h"
#include "server/storage/OpenStorage.h"
#include "services/DesktopSocialClient.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

// One headless chromium with a profile folder of its own, in a process
// group of its own so that its helpers end with it.
class Chromium {
 public:
  explicit Chromium(std::filesystem::path profile) : mProfile(std::move(profile)) {}
  ~Chromium() {
    if (mPid <= 0) return;
    ::kill(-mPid, SIGKILL);
    ::waitpid(mPid, nullptr, 0);
  }

  bool open(const std::string& url) {
    std::vector<std::string> args = {"chromium",
                                     "--headless",
                                     "--disable-gpu",
                                     "--no-first-run",
                                     "--no-default-browser-check",
                                     "--remote-debugging-port=0",
                                     "--user-data-dir=" + mProfile.string()};
    // Its sandbox refuses to run as root.
    if (::geteuid() == 0) args.push_back("--no-sandbox");
    args.push_back(url);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, (mProfile.parent_path() / "chromium.log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int failed = ::posix_spawnp(&mPid, "chromium", &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) mPid = -1;
    return failed == 0;
  }

  bool running() {
    if (mPid <= 0) return false;
    if (::waitpid(mPid, nullptr, WNOHANG) == mPid) mPid = -1;
    return mPid > 0;
  }

  // The DevTools port once chromium listens; nothing before.
  std::optional<int> devToolsPort() const {
    std::ifstream file(mProfile / "DevToolsActivePort");
    int port = 0;
    if (file >> port && port > 0) return port;
    return std::nullopt;
  }

 private:
  std::filesystem::path mProfile;
  pid_t mPid = -1;
};

class BrowserSignInTest : public ::testing::Test {
 protected:
  static server::app::ServerOptions options(const std::filesystem::path& data) {
    auto o = servertest::testOptions();
    o.dataDir = data;
    o.devSocial = true;
    return o;
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(server.port()); }
  // Runs the main-thread queue until `done`, at most `timeout`.
  bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
      if (Clock::now() >= deadline) return false;
      queue.runPending();
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  testsupport::TempFolder folder{"ginrummy-browser-sign-in"};
  servertest::TestServer server{options(folder.path() / "server")};
  engine::MainThreadQueue queue;
};

TEST_F(BrowserSignInTest, HeadlessChromiumSignsInOnThePageAndTheGameGetsTheTokenThroughTheLoopbackRedirect) {
  server::social::SocialStandIn standIn(
      server::storage::openStorage("sqlite:" + (folder.path() / "server" / "backend.sqlite3").string()),
      std::make_shared<server::backend::SystemClock>());
  const auto ada = standIn.createIdentity("Ada \"Countess\" Lovelace", "", {});

  Chromium browser(folder.path() / "profile");
  bool started = false;
  std::string opened;
  game::DesktopSocialClient::Settings settings;
  settings.resolveBase = [this](game::DesktopSocialClient::BaseFound found) { found(base(), ""); };
  settings.openBrowser = [&](const std::string& url) {
    opened = url;
    return started = browser.open(url);
  };
  settings.loginTimeout = 30s;
  game::DesktopSocialClient social(queue, settings);
  std::optional<std::pair<std::string, std::string>> answer;  // error, token
  social.logIn({"public_profile"}, [&answer](const std::string& error, const std::string& token) {
    answer = std::make_pair(error, token);
  });

  ASSERT_TRUE(pumpUntil([&] { return !opened.empty(); }, 5s));
  if (!started) {
    social.cancelLogin();
    GTEST_SKIP() << "chromium cannot be started here (is the Debian package installed?)";
  }
  std::optional<int> port;
  pumpUntil([&] { return (port = browser.devToolsPort()).has_value() || !browser.running(); }, 15s);
  if (!port) {
    social.cancelLogin();
    GTEST_SKIP() << "chromium did not start on this machine; see " << (folder.path() / "chromium.log");
  }

  // The page the game opened, among the browser's targets.
  std::string pageSocket;
  ASSERT_TRUE(pumpUntil(
      [&] {
        const auto list =
            game::httpRequest("GET", "http://127.0.0.1:" + std::to_string(*port) + "/json/list", {}, "", 2s, 1 << 20);
        for (const auto& target : json::parse(list.body, nullptr, false))
          if (target.is_object() && target.value("type", "") == "page" &&
              target.value("url", "").find("/social/oauth/authorize") != std::string::npos)
            pageSocket = target.value("webSocketDebuggerUrl", "");
        return !pageSocket.empty();
      },
      10s))
      << "the sign-in page never opened";

  // The DevTools protocol over the project's WebSocket client.
  engine::net::IoThread io;
  std::vector<json> replies;
  bool open = false;
  engine::net::WebSocketSession::Handlers handlers;
  handlers.onOpen = [&open] { open = true; };
  handlers.onText = [&replies](const std::string& text, auto) {
    const json message = json::parse(text, nullptr, false);
    if (message.is_object() && message.contains("id")) replies.push_back(message);
  };
  auto devTools = engine::net::WebSocketSession::create(io, queue, handlers);
  const auto address = engine::net::parseWebSocketUrl(pageSocket, "/");
  ASSERT_TRUE(address.has_value()) << pageSocket;
  devTools->open(*address);
  ASSERT_TRUE(pumpUntil([&] { return open; }, 5s));
  int nextId = 0;
  // Evaluates `expression` in the page and gives its value.
  auto evaluate = [&](const std::string& expression) -> json {
    const int id = ++nextId;
    devTools->send(json{
        {"id", id}, {"method", "Runtime.evaluate"}, {"params", {{"expression", expression}, {"returnByValue", true}}}}
                       .dump());
    json value;
    pumpUntil(
        [&] {
          for (const auto& reply : replies)
            if (reply["id"] == id) {
              value = reply.contains("result") ? reply["result"]["result"].value("value", json()) : json();
              return true;
            }
          return false;
        },
        5s);
    return value;
  };
  ASSERT_TRUE(
      pumpUntil([&] { return evaluate("document.forms.length === 1 && !!document.forms[0].code") == true; }, 10s))
      << "the sign-in form never showed";
  // The player types the identity and its login code and signs in.
  const json typed = evaluate(
      "(() => { const form = document.forms[0];"
      " form.id.value = " +
      json(ada.id).dump() + "; form.code.value = " + json(ada.loginCode).dump() +
      "; form.submit(); return 'submitted'; })()");
  EXPECT_EQ(typed, "submitted");

  ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }, 15s)) << "the game never heard back from the browser";
  devTools->detach();
  devTools->close("done");
  EXPECT_EQ(answer->first, "");
  ASSERT_FALSE(answer->second.empty());
  EXPECT_EQ(opened.find(ada.loginCode), std::string::npos) << "the code is the browser's, never the game's";

  // The token is the identity's.
  std::optional<std::string> me;
  social.graphGet("/me?fields=name", answer->second, [&me](const std::string& error, const std::string& body) {
    me = error.empty() ? json::parse(body, nullptr, false).value("name", "") : "error: " + error;
  });
  ASSERT_TRUE(pumpUntil([&] { return me.has_value(); }, 5s));
  EXPECT_EQ(*me, "Ada \"Countess\" Lovelace");
}

}  // namespace
