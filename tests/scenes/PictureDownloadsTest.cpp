// Pictures from addresses over https from a real ginrummy-server on loopback
// that serves a certificate the test makes: fetched through the social
// client, checked (size, side), kept on disk by the address and fetched
// once; refused when the certificate is not trusted, too wide or too heavy;
// the ad networks' client takes the same choice of authorities.
// The requests under them give up at their deadline when a server never
// answers, and a plain address of another machine is refused unless allowed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <thread>

#include <boost/asio/ip/tcp.hpp>

#include "ads/AdHttp.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/net/ClientTls.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Surface.h"
#include "scenes/PictureDownloads.h"
#include "services/DesktopSocialClient.h"
#include "tests/server/support/TestCertificate.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;

std::string pngBytes(int width, int height) {
  testsupport::TempFolder scratch{"ginrummy-png"};
  auto surface = engine::render::makeSurface({width, height});
  SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 40, 90, 200, 255));
  engine::render::savePng(*surface, scratch / "p.png");
  return testsupport::readText(scratch / "p.png");
}

class PictureDownloadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pictures["/pictures/small.png"] = pngBytes(64, 48);
    pictures["/pictures/wide.png"] = pngBytes(1500, 8);
    pictures["/pictures/heavy.png"] = std::string(3 * 1024 * 1024, 'x');
    auto options = servertest::testOptions();
    options.tlsCertificate = served.certificate;
    options.tlsKey = served.key;
    server = std::make_unique<servertest::TestServer>(options, [this](server::app::ServerApp& app) {
      app.router().addPrefix("/pictures/", [this](const server::HttpRequest& request) {
        ++requests;
        server::HttpResponse response;
        const auto found = pictures.find(request.target);
        response.status = found == pictures.end() ? 404 : 200;
        response.contentType = "image/png";
        if (found != pictures.end()) response.body = found->second;
        return response;
      });
    });
    trust(served.certificate);
  }
  void TearDown() override { engine::net::setDefaultClientSecurity({}); }

  // The game's choice of authorities (--ca); empty: the system's.
  void trust(const std::filesystem::path& authority) { engine::net::setDefaultClientSecurity({authority, false}); }
  std::string address(const std::string& path) const {
    return "https://localhost:" + std::to_string(server->port()) + path;
  }

  engine::render::TexturePtr fetch(const std::string& url) {
    std::optional<engine::render::TexturePtr> answer;
    downloads.fetch(url, [&answer](engine::render::TexturePtr texture) { answer = std::move(texture); });
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (!answer && std::chrono::steady_clock::now() < deadline) {
      queue.runPending();
      std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(answer.has_value()) << url << " never answered";
    return answer.value_or(nullptr);
  }
  bool cached(const std::string& url) const {
    return std::filesystem::exists(cache.path() / (game::sha256Hex(url) + ".png"));
  }

  testsupport::TempFolder folder{"ginrummy-pictures-tls"};
  testsupport::TempFolder cache{"ginrummy-pictures-cache"};
  servertest::TestCertificate served = servertest::makeTestCertificate(folder.path(), "served");
  std::map<std::string, std::string> pictures;
  std::atomic<int> requests{0};
  std::unique_ptr<servertest::TestServer> server;
  engine::MainThreadQueue queue;
  game::DesktopSocialClient social{queue, {}};
  engine::render::NullRenderer renderer;
  scenes::PictureDownloads downloads{
      renderer, cache.path(), [this](const std::string& url, std::function<void(bool, const std::string&)> done) {
        social.downloadPicture(url, std::move(done));
      }};
};

TEST_F(PictureDownloadsTest, OverHttpsAPictureIsFetchedOnceAndKeptByItsAddress) {
  const std::string url = address("/pictures/small.png");
  const engine::render::TexturePtr first = fetch(url);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width(), 64);
  EXPECT_EQ(first->height(), 48);
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(cached(url));

  const engine::render::TexturePtr again = fetch(url);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->width(), 64);
  EXPECT_EQ(requests, 1) << "the second comes from the cache folder";
}

TEST_F(PictureDownloadsTest, PicturesTooWideTooHeavyMissingOrFromAnUntrustedServerAreRefused) {
  struct Case {
    const char* what;
    std::string path;
    bool trusted;
    int requestsAfter;  // the handshake refuses an untrusted server before any request
  };
  const Case cases[] = {
      {"too wide", "/pictures/wide.png", true, 1},
      {"over 2 MiB", "/pictures/heavy.png", true, 2},
      {"missing", "/pictures/none.png", true, 3},
      {"untrusted certificate", "/pictures/small.png", false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.trusted) trust({});
    const std::string url = address(c.path);
    EXPECT_EQ(fetch(url), nullptr);
    EXPECT_EQ(requests, c.requestsAfter);
    EXPECT_FALSE(cached(url));
  }
}

TEST_F(PictureDownloadsTest, TheAdNetworksFetchOverHttpsWithTheSameChoiceOfAuthorities) {
  ads::AdHttp http(queue);
  auto get = [&](const std::string& url) {
    std::optional<ads::HttpReply> reply;
    http.get(url, [&reply](const ads::HttpReply& answer) { reply = answer; });
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (!reply && std::chrono::steady_clock::now() < deadline) {
      queue.runPending();
      std::this_thread::sleep_for(1ms);
    }
    return reply.value_or(ads::HttpReply{});
  };
  const ads::HttpReply trusted = get(address("/pictures/small.png"));
  EXPECT_TRUE(trusted.reached) << trusted.failure;
  EXPECT_EQ(trusted.status, 200);
  EXPECT_EQ(trusted.body, pictures["/pictures/small.png"]);
  trust({});
  const ads::HttpReply untrusted = get(address("/pictures/small.png"));
  EXPECT_FALSE(untrusted.reached);
  EXPECT_NE(untrusted.failure.find("certificate"), std::string::npos) << untrusted.failure;
  EXPECT_EQ(requests, 1);
  const ads::HttpReply plain = get("http://192.0.2.7/creative.png");
  EXPECT_FALSE(plain.reached);
  EXPECT_NE(plain.failure.find("plain connection"), std::string::npos) << plain.failure;
}

TEST_F(PictureDownloadsTest, ARequestEndsAtItsDeadlineAndPlainAddressesElsewhereAreRefused) {
  // A server that takes the connection and never answers.
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor silent(io, {boost::asio::ip::address_v4::loopback(), 0});
  boost::asio::ip::tcp::socket held(io);
  silent.async_accept(held, [](boost::system::error_code) {});
  std::thread accepting([&io] { io.run_for(5s); });
  const auto started = std::chrono::steady_clock::now();
  const game::HttpGetResult silence = game::httpRequest(
      "GET", "http://127.0.0.1:" + std::to_string(silent.local_endpoint().port()) + "/x", {}, "", 400ms, 1024);
  const auto waited = std::chrono::steady_clock::now() - started;
  accepting.join();
  EXPECT_FALSE(silence.ok);
  EXPECT_FALSE(silence.error.empty());
  // Without its deadline the request would wait for ever; a loaded machine is far under this.
  EXPECT_LT(waited, 20s) << "the deadline of 400 ms was not kept";

  // Without --insecure a picture of another machine comes over TLS only;
  // nothing is dialled (the address is of a documentation network).
  const game::HttpGetResult plain = game::httpRequest("GET", "http://192.0.2.7/picture.png", {}, "", 5s, 1024);
  EXPECT_FALSE(plain.ok);
  EXPECT_NE(plain.error.find("plain connection"), std::string::npos) << plain.error;
  for (const char* notWeb : {"ftp://127.0.0.1/x.png", "file:///etc/passwd", "https://user@localhost/x"})
    EXPECT_FALSE(game::httpRequest("GET", notWeb, {}, "", 1s, 1024).error.empty()) << notWeb;
}

}  // namespace
