// The ad service of a real ginrummy-server on loopback, over a real SQLite
// file in the server's data folder, with the operator's admin commands on
// the same file.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <sstream>
#include <thread>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "protocol/ads/AdsApi.h"
#include "server/app/AdminProgram.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/TempFolder.h"

namespace servertest {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace ads = protocol::ads;
using nlohmann::json;
using namespace std::chrono_literals;

// What came back for one request. A status of 0 means that no answer was read.
struct Reply {
  int status = 0;
  std::string contentType;
  std::string body;
  // Needs a body that is a JSON object, since value() throws on other types; an object without
  // "data" gives an empty one.
  json data() const { return json::parse(body, nullptr, false).value("data", json::object()); }
  // Gives 0 for a body that is not JSON, such as a picture or an empty answer, as well as for a
  // reply without an error.
  int errorCode() const {
    const json parsed = json::parse(body, nullptr, false);
    return parsed.is_object() && parsed.contains("error") ? parsed["error"].value("code", 0) : 0;
  }
};

// Sends one request on a connection of its own and waits for the answer. The steps are chained
// asynchronously because Beast's stream timeout covers asynchronous operations only. A failed
// connect or read leaves the reply at its defaults, so callers see status 0 and not an exception.
Reply send(std::uint16_t port, http::verb method, const std::string& target, const std::string& body = "") {
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(5s);
  Reply reply;
  // The target goes out exactly as given, so paths with ".." or "%2f" reach the server without
  // being normalised here.
  http::request<http::string_body> req(method, target, 11);
  req.set(http::field::host, "127.0.0.1");
  req.body() = body;
  req.prepare_payload();
  beast::flat_buffer buffer;
  http::response<http::string_body> res;
  stream.async_connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port),
                       [&](beast::error_code ec) {
                         if (ec) return;
                         // The write's error is ignored and the read still runs, so an answer sent
                         // before the whole body was taken, as may happen with an oversized one,
                         // can still be picked up.
                         http::async_write(stream, req, [&](beast::error_code, std::size_t) {
                           http::async_read(stream, buffer, res, [&](beast::error_code readError, std::size_t) {
                             if (readError) return;
                             reply.status = res.result_int();
                             reply.contentType = std::string(res[http::field::content_type]);
                             reply.body = res.body();
                           });
                         });
                       });
  // Returns as soon as no work is left, or after five seconds at the latest.
  io.run_for(5s);
  return reply;
}

// Runs the server and the admin commands in one process on the same data folder, so what a command
// changes can be checked through HTTP and the other way round. Nothing is running until a test
// calls start, which may be called again after server.reset() to restart on the same data.
class AdServiceOnServer : public ::testing::Test {
 protected:
  // `houseMedia`: the build's generated creatives; otherwise an empty media
  // folder, so that only the test's own creatives are served.
  void start(bool houseMedia = false) {
    // The variable is set before the server is constructed, and the final 1 overwrites a value
    // left by an earlier start in this process.
    if (houseMedia) {
      ::setenv("GINRUMMY_ADS_MEDIA", (std::filesystem::path(GINRUMMY_BUILD_ASSET_DIR) / "ads").c_str(), 1);
    } else {
      ::setenv("GINRUMMY_ADS_MEDIA", media.path().c_str(), 1);
    }
    auto options = testOptions();
    options.dataDir = data.path();
    server = std::make_unique<TestServer>(options);
  }

  Reply post(std::string_view path, const json& body) {
    return send(server->port(), http::verb::post, std::string(path), body.dump());
  }

  // The admin command on the server's database; its output and exit code.
  std::pair<int, std::string> admin(std::vector<std::string> words) {
    // The data folder goes in front of the caller's words, so {"ads", "list"} becomes --data-dir,
    // the path, ads, list.
    words.insert(words.begin(), {"--data-dir", data.path().string()});
    std::ostringstream out, err;
    const int code = server::app::runAdminCommand(words, out, err);
    // Both streams are joined so that a failing expectation can print the reason; callers that
    // parse the text as JSON rely on nothing being written to err.
    return {code, out.str() + err.str()};
  }

  json catalogue() {
    const auto [code, out] = admin({"ads", "list"});
    EXPECT_EQ(code, 0) << out;
    return json::parse(out, nullptr, false);
  }

  // A unit of the test's own with one creative behind it.
  void addTestAds() {
    // Units and creatives are not linked by id: the commands give them the same network and kind.
    // The rewarded creative is added first and so gets id 1, which the statistics check relies on.
    // Its 1000 ms duration keeps the wait in the video test short.
    ASSERT_EQ(admin({"ads", "add-unit", "pub/rewarded", "--network", "first", "--kind", "rewarded"}).first, 0);
    ASSERT_EQ(admin({"ads", "add-unit", "pub/full", "--network", "first", "--kind", "interstitial"}).first, 0);
    ASSERT_EQ(admin({"ads", "add-creative", "--network", "first", "--kind", "rewarded", "--picture",
                     "https://cdn.test/a.png", "--picture", "https://cdn.test/b.png", "--click",
                     "https://game.test/coins", "--duration-ms", "1000", "--name", "short"})
                  .first,
              0);
    ASSERT_EQ(admin({"ads", "add-creative", "--network", "first", "--kind", "interstitial", "--picture",
                     "https://cdn.test/full.png", "--click", "https://game.test/full"})
                  .first,
              0);
  }

  testsupport::TempFolder data{"ginrummy-ads-data"};
  testsupport::TempFolder media{"ginrummy-ads-media"};
  std::unique_ptr<TestServer> server;
};

TEST_F(AdServiceOnServer, ServesTheHouseCatalogueAndItsPicturesImportedOnce) {
  start(true);
  const json first = catalogue();
  EXPECT_EQ(first["creatives"].size(), 7u);
  EXPECT_EQ(first["units"].size(), 6u);

  struct Case {
    const char* network;
    const char* unit;
    const char* kind;
  };
  // Five of the six units are requested, across both networks.
  for (const Case& c :
       {Case{"first", "house-pub/banner-main", "banner"}, Case{"first", "house-pub/interstitial-exit", "interstitial"},
        Case{"first", "house-pub/rewarded-main", "rewarded"}, Case{"second", "ginrummy-house/video", "interstitial"},
        Case{"second", "ginrummy-house/rewardedVideo", "rewarded"}}) {
    SCOPED_TRACE(c.unit);
    const Reply reply = post(ads::kRequest, {{"network", c.network}, {"unit", c.unit}});
    ASSERT_EQ(reply.status, 200) << reply.body;
    const json creative = reply.data()["creative"];
    EXPECT_EQ(creative["kind"], c.kind);
    ASSERT_FALSE(creative["pictures"].empty());
    if (std::string(c.kind) == "rewarded") {
      EXPECT_GE(creative["pictures"].size(), 2u);
    }
    const std::string picture = creative["pictures"][0];
    ASSERT_EQ(picture.rfind("/ads/media/house/", 0), 0u) << picture;
    // The picture is a path on this server, so it can be used as the request target unchanged.
    const Reply png = send(server->port(), http::verb::get, picture);
    EXPECT_EQ(png.status, 200);
    EXPECT_EQ(png.contentType, "image/png");
    // Skips the first byte of the PNG signature, which is not a letter; the next three spell the
    // name.
    EXPECT_EQ(png.body.substr(1, 3), "PNG");
  }

  // The operator removes a unit; a restart on the same database keeps that.
  ASSERT_EQ(admin({"ads", "remove-unit", "house-pub/banner-main"}).first, 0);
  // The old server has to be gone before a new one starts on the same database. Afterwards the 7
  // creatives are still 7, so the import did not run twice, and 6 units less the removed one make
  // 5, so it did not bring that one back.
  server.reset();
  start(true);
  const json again = catalogue();
  EXPECT_EQ(again["creatives"].size(), 7u);
  EXPECT_EQ(again["units"].size(), 5u);
  EXPECT_EQ(post(ads::kRequest, {{"network", "first"}, {"unit", "house-pub/banner-main"}}).errorCode(), 1201);
}

// Follows one view id through request, impression, completion and redemption, trying each step too
// early or twice along the way. The order of the calls matters, as each one moves the view to the
// state that the next expectation needs.
TEST_F(AdServiceOnServer, RecordsTheViewAndPaysACompletedVideoOnceWithASignedToken) {
  start();
  addTestAds();
  const Reply served = post(ads::kRequest, {{"network", "first"}, {"unit", "pub/rewarded"}});
  ASSERT_EQ(served.status, 200) << served.body;
  const std::string view = served.data()["view"];
  EXPECT_EQ(served.data()["creative"]["durationMs"], 1000);
  EXPECT_EQ(served.data()["creative"]["pictures"].size(), 2u);

  // Completion before the impression, and before the video's duration, earns nothing.
  EXPECT_EQ(post(ads::kComplete, {{"view", view}}).errorCode(), 1202);
  ASSERT_EQ(post(ads::kImpression, {{"view", view}}).status, 200);
  // The impression is now recorded, so the refusal changes from 1202 to 1203: the video has not
  // run long enough.
  EXPECT_EQ(post(ads::kComplete, {{"view", view}}).errorCode(), 1203);
  const Reply click = post(ads::kClick, {{"view", view}});
  EXPECT_EQ(click.data()["clickUrl"], "https://game.test/coins");

  std::this_thread::sleep_for(600ms);  // the duration less the service's slack
  const Reply completed = post(ads::kComplete, {{"view", view}});
  ASSERT_EQ(completed.status, 200) << completed.body;
  const std::string token = completed.data()["token"];
  EXPECT_EQ(post(ads::kComplete, {{"view", view}}).errorCode(), 1205) << "a second completion";

  // Each copy differs from the token in exactly one character, whatever that character was: a
  // final 0 becomes 1, and a final 7 becomes 0.
  std::string forged = token;
  forged.back() = forged.back() == '0' ? '1' : '0';
  std::string otherView = token;
  otherView.front() = otherView.front() == 'a' ? 'b' : 'a';
  for (const std::string& bad : {forged, otherView, std::string("x.1.y"), std::string("")}) {
    EXPECT_EQ(post(ads::kRedeem, {{"token", bad}}).errorCode(), 1204) << bad;
  }
  // Redeemed after the altered tokens, which shows that refusing them did not use up the real one.
  const Reply redeemed = post(ads::kRedeem, {{"token", token}});
  ASSERT_EQ(redeemed.status, 200) << redeemed.body;
  EXPECT_EQ(redeemed.data()["view"], view);
  const Reply replayed = post(ads::kRedeem, {{"token", token}});
  EXPECT_EQ(replayed.status, 409);
  EXPECT_EQ(replayed.errorCode(), 1205);

  // An interstitial has nothing to complete.
  const std::string full = post(ads::kRequest, {{"network", "first"}, {"unit", "pub/full"}}).data()["view"];
  // The impression comes first so that the 1202 below is due to the kind of ad; without it a
  // rewarded view would get the same code.
  post(ads::kImpression, {{"view", full}});
  EXPECT_EQ(post(ads::kComplete, {{"view", full}}).errorCode(), 1202);

  const auto [code, stats] = admin({"ads", "stats"});
  ASSERT_EQ(code, 0) << stats;
  const json rows = json::parse(stats);
  ASSERT_EQ(rows.size(), 2u);
  // Refused calls leave no trace in the counts: four completions and six redemptions were tried
  // for this view, and one of each is recorded.
  EXPECT_EQ(
      rows[0],
      (json{{"creative", 1}, {"views", 1}, {"impressions", 1}, {"clicks", 1}, {"completions", 1}, {"redemptions", 1}}));
  EXPECT_EQ(rows[1]["completions"], 0);
}

TEST_F(AdServiceOnServer, RefusesBadRequestsAndAFolderOutsideItsMedia) {
  start();
  addTestAds();
  struct Case {
    http::verb method;
    std::string target;
    std::string body;
    int status;
    int code;
  };
  // Each row pairs an HTTP status with the service's own code. The second row names a unit that
  // exists, but on the other network, so it counts as unknown. A view of the wrong type is
  // answered like an unknown view, with 404 and not 400. The 5000 blanks are refused for their
  // size, with 413 where other text that is not JSON gets 400.
  const std::vector<Case> cases = {
      {http::verb::post, "/ads/request", R"({"network":"first","unit":"nobody/here"})", 404, 1201},
      {http::verb::post, "/ads/request", R"({"network":"second","unit":"pub/rewarded"})", 404, 1201},
      {http::verb::post, "/ads/request", R"({"network":"first"})", 400, 1000},
      {http::verb::post, "/ads/request", "not json", 400, 1000},
      {http::verb::post, "/ads/request", std::string(5000, ' '), 413, 1090},
      {http::verb::get, "/ads/request", "", 405, 1092},
      {http::verb::post, "/ads/impression", R"({"view":"0000"})", 404, 1202},
      {http::verb::post, "/ads/click", R"({"view":7})", 404, 1202},
      {http::verb::post, "/ads/nothing", "{}", 404, 1091},
      {http::verb::get, "/ads/media/../backend.sqlite3", "", 404, 1091},
      {http::verb::get, "/ads/media/house/..%2f..%2fbackend.sqlite3", "", 404, 1091},
      {http::verb::get, "/ads/media/house/missing.png", "", 404, 1091},
  };
  for (const Case& c : cases) {
    // Cuts the body to 40 characters so that the oversized one does not fill the failure message.
    SCOPED_TRACE(c.target + " " + c.body.substr(0, 40));
    const Reply reply = send(server->port(), c.method, c.target, c.body);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    EXPECT_EQ(reply.errorCode(), c.code) << reply.body;
  }
}

TEST_F(AdServiceOnServer, ManyCallsFromOneAddressAreRefusedPastTheBurst) {
  start();
  addTestAds();
  int served = 0, refused = 0;
  // Quicker than ten a second even on a loaded machine.
  for (int i = 0; i < 200; ++i) {
    const Reply reply = post(ads::kRequest, {{"network", "first"}, {"unit", "pub/full"}});
    if (reply.status == 200) ++served;
    if (reply.errorCode() == 1199) ++refused;
  }
  // Lower bounds, because the number served depends on how fast the loop runs: 75 served and 125
  // refused would pass. The sum must be exact, so a timeout or another error among the 200 calls
  // fails the test.
  EXPECT_GE(served, 60);
  EXPECT_GE(refused, 1);
  EXPECT_EQ(served + refused, 200);
  // Pictures are not counted.
  EXPECT_NE(send(server->port(), http::verb::get, "/ads/media/house/missing.png").errorCode(), 1199);
}

TEST_F(AdServiceOnServer, AdminCommandsRefuseCreativesANetworkCannotServe) {
  start();
  struct Case {
    std::vector<std::string> words;
    int code;
  };
  // Exit code 2 marks a refused command and 0 an accepted one. The two accepted rows at the end
  // show that the refusals come from the arguments, and they are the sole entries the catalogue
  // should hold afterwards.
  const std::vector<Case> cases = {
      {{"add-creative", "--network", "second", "--kind", "banner", "--picture", "https://cdn.test/b.png"}, 2},
      {{"add-creative", "--network", "first", "--kind", "banner", "--picture", "file:///etc/passwd"}, 2},
      {{"add-creative", "--network", "first", "--kind", "banner", "--picture", "/ads/media/../x.png"}, 2},
      {{"add-creative", "--network", "first", "--kind", "banner", "--picture", "https://cdn.test/b.png", "--click",
        "javascript:alert(1)"},
       2},
      {{"add-creative", "--network", "first", "--kind", "rewarded", "--picture", "https://cdn.test/v.png",
        "--duration-ms", "300"},
       2},
      {{"add-creative", "--network", "third", "--kind", "banner", "--picture", "https://cdn.test/b.png"}, 2},
      {{"add-unit", "x/y", "--network", "second", "--kind", "banner"}, 2},
      {{"remove-creative", "99"}, 2},
      {{"remove-unit", "nobody"}, 2},
      {{"add-creative", "--network", "first", "--kind", "banner", "--picture", "/ads/media/own/b.png"}, 0},
      {{"add-unit", "game/video", "--network", "second", "--kind", "interstitial"}, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = c.words;
    words.insert(words.begin(), "ads");
    const auto [code, out] = admin(words);
    // For add-creative, word 6 is the picture's address, which tells similar rows apart. The
    // add-unit rows have six words and the removals two, so nothing is printed for them.
    EXPECT_EQ(code, c.code) << c.words[0] << " " << (c.words.size() > 6 ? c.words[6] : "") << ": " << out;
  }
  const json listed = catalogue();
  // One creative means that the refused rows stored nothing, and its id is still 1, as the removal
  // below expects.
  ASSERT_EQ(listed["creatives"].size(), 1u);
  EXPECT_EQ(listed["creatives"][0]["pictures"][0], "/ads/media/own/b.png");
  EXPECT_EQ(listed["units"], (json::array({{{"id", "game/video"}, {"network", "second"}, {"kind", "interstitial"}}})));
  EXPECT_EQ(admin({"ads", "remove-creative", "1"}).first, 0);
  EXPECT_TRUE(catalogue()["creatives"].empty());
}

}  // namespace
}  // namespace servertest
