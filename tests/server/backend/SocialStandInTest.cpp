#include "tests/server/backend/BackendFixture.h"

namespace server::backend {
namespace {

class SocialStandInTest : public BackendFixture {
 protected:
  // Sends one request and returns its status with the parsed body. An empty token leaves the
  // authorization header out altogether, so the missing-token cases are real. Parsing doesn't
  // throw; a body that isn't JSON becomes a discarded value, and the status can still be checked.
  Answer graph(const std::string& method, const std::string& target, const std::string& token,
               const std::string& body = "", const std::string& contentType = "application/json") {
    HttpRequest request{method, target, {{"content-type", contentType}}, body, "127.0.0.1"};
    if (!token.empty()) request.headers["authorization"] = "Bearer " + token;
    const auto response = social->handle(request);
    return {response.status, json::parse(response.body, nullptr, false)};
  }
};

TEST_F(SocialStandInTest, TheSocialLoginHandsOutTokensOnlyForTheRightCode) {
  const auto ann = social->createIdentity("Ann Lee", "http://pictures.test/ann", {});
  // The identity's id is correct and only the code is wrong, so knowing an id isn't enough to get
  // a token.
  const auto wrong = graph("POST", "/social/oauth/access_token", "", json{{"id", ann.id}, {"code", "guess"}}.dump());
  EXPECT_EQ(wrong.status, 401);
  const auto granted =
      graph("POST", "/social/oauth/access_token", "", json{{"id", ann.id}, {"code", ann.loginCode}}.dump());
  ASSERT_EQ(granted.status, 200);
  const std::string token = granted.body["access_token"];

  const auto me = graph("GET", "/social/me?fields=name,picture.width(200).height(200)", token);
  EXPECT_EQ(me.body["id"], ann.id);
  EXPECT_EQ(me.body["name"], "Ann Lee");
  EXPECT_EQ(me.body["picture"]["data"]["url"], "http://pictures.test/ann");
  // The token travels in the query here and the header is absent, so both ways of passing it are
  // covered.
  const auto byQuery = graph("GET", "/social/me?access_token=" + token, "");
  EXPECT_EQ(byQuery.body["id"], ann.id);

  EXPECT_EQ(graph("GET", "/social/me", "").status, 401);
  EXPECT_EQ(graph("GET", "/social/me", "forged").status, 401);
  const std::string app = social->issueAppToken();
  EXPECT_EQ(graph("GET", "/social/debug_token?input_token=" + token, app).body["data"]["user_id"], ann.id);
  // An unknown input token is not an error for the caller: the reply still has data, with is_valid
  // set to false.
  EXPECT_FALSE(graph("GET", "/social/debug_token?input_token=x", app).body["data"]["is_valid"].get<bool>());
}

TEST_F(SocialStandInTest, TokenChecksAndRecordsNeedTheStandInsOwnToken) {
  const auto [ann, annToken] = socialUser("Ann");
  EXPECT_EQ(graph("POST", "/social/me/feed", annToken, R"({"link":"http://store/x"})").status, 200);
  const std::string app = social->issueAppToken();
  const std::string checkAnn = "/social/debug_token?input_token=" + annToken;
  for (const std::string& target :
       {checkAnn, std::string("/social/records"), std::string("/social/records?kind=feed")}) {
    SCOPED_TRACE(target);
    // Tries no token, an invented one and Ann's own. Her token is genuine, yet it may not even be
    // used to check itself.
    for (const std::string& wrong : {std::string(), std::string("forged"), annToken}) {
      const auto refused = graph("GET", target, wrong);
      EXPECT_EQ(refused.status, 401);
      EXPECT_FALSE(refused.body.contains("data"));
    }
    EXPECT_EQ(graph("GET", target, app).status, 200);
    // The records target with a kind already has a query, so the token has to be joined with an
    // ampersand there and a question mark elsewhere.
    EXPECT_EQ(
        graph("GET", target + (target.find('?') == std::string::npos ? "?" : "&") + "access_token=" + app, "").status,
        200);
  }
  EXPECT_EQ(graph("GET", "/social/me", app).status, 401) << "the stand-in's token is nobody";
}

TEST_F(SocialStandInTest, FriendsRequestsSharesAndPhotosAreServedAndRecorded) {
  // Bo comes first because Ann's friend list refers to his id.
  const auto [bo, boToken] = socialUser("Bo");
  const auto [ann, annToken] = socialUser("Ann", {bo.id});

  const auto friends = graph("GET", "/social/me/invitable_friends?limit=1000", annToken);
  ASSERT_EQ(friends.body["data"].size(), 1U);
  EXPECT_EQ(friends.body["data"][0]["id"], bo.id);
  EXPECT_EQ(friends.body["data"][0]["picture"]["data"]["url"], "http://pictures.test/Bo");

  const auto request = graph("POST", "/social/me/apprequests", annToken,
                             json{{"message", "Come Play"}, {"to", {bo.id}}, {"max_recipients", 5000}}.dump());
  EXPECT_EQ(request.status, 200);
  EXPECT_EQ(request.body["to"], json({bo.id}));
  EXPECT_EQ(graph("POST", "/social/me/feed", annToken, R"({"link":"http://store/x"})").status, 200);
  // The boundary is b, so each part opens with --b and the body ends with --b--. The lines need
  // CRLF, as multipart requires.
  const std::string multipart =
      "--b\r\nContent-Disposition: form-data; name=\"image\"; filename=\"ScreenShot.png\"\r\n\r\nPNG\r\n"
      "--b\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\nFriends Check this\r\n--b--\r\n";
  EXPECT_EQ(graph("POST", "/social/me/photos", annToken, multipart, "multipart/form-data; boundary=b").status, 200);

  const std::string app = social->issueAppToken();
  const auto records = graph("GET", "/social/records", app).body["data"];
  // Records keep the order of the three posts above: request, feed, photo. The photo's message is
  // read from its form part.
  ASSERT_EQ(records.size(), 3U);
  EXPECT_EQ(records[0]["kind"], "apprequest");
  EXPECT_EQ(records[0]["identityId"], ann.id);
  EXPECT_EQ(records[0]["body"]["message"], "Come Play");
  EXPECT_EQ(records[2]["body"]["message"], "Friends Check this");
  EXPECT_EQ(graph("GET", "/social/records?kind=feed", app).body["data"].size(), 1U);
  EXPECT_EQ(graph("GET", "/social/records", app).body.dump().find(annToken), std::string::npos)
      << "tokens are never kept or shown";
}

}  // namespace
}  // namespace server::backend
