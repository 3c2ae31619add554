#include "server/social/SignInPage.h"
#include "tests/server/backend/BackendFixture.h"

namespace server::backend {
namespace {

class SocialStandInTest : public BackendFixture {
 protected:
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
  const auto byQuery = graph("GET", "/social/me?access_token=" + token, "");
  EXPECT_EQ(byQuery.body["id"], ann.id);

  EXPECT_EQ(graph("GET", "/social/me", "").status, 401);
  EXPECT_EQ(graph("GET", "/social/me", "forged").status, 401);
  const std::string app = social->issueAppToken();
  EXPECT_EQ(graph("GET", "/social/debug_token?input_token=" + token, app).body["data"]["user_id"], ann.id);
  EXPECT_FALSE(graph("GET", "/social/debug_token?input_token=x", app).body["data"]["is_valid"].get<bool>());
}

// What the sign-in pages answer: the status and the HTML.
struct Page {
  int status;
  std::string html;
};

TEST_F(SocialStandInTest, TheSignInPageGivesACodeThatOnlyItsVerifierExchanges) {
  const auto ann = social->createIdentity("Ann Lee", "", {});
  const std::string verifier(64, 'v');
  const std::string challenge = social::pkceChallenge(verifier);
  const std::string redirect = "http://127.0.0.1:5123/callback";
  auto page = [&](const std::string& method, const std::string& target, const std::string& body = "") {
    HttpRequest request{method, target, {{"content-type", "application/x-www-form-urlencoded"}}, body, "127.0.0.1"};
    const auto response = social->handle(request);
    return Page{response.status, response.body};
  };
  const std::string query = "?redirect_uri=" + social::urlEncode(redirect) + "&state=s1&code_challenge=" + challenge +
                            "&code_challenge_method=S256";
  // Only a loopback redirect with an S256 challenge gets the page.
  for (const std::string& bad : {"?redirect_uri=" + social::urlEncode("https://evil.example/cb") +
                                     "&state=s1&code_challenge=" + challenge + "&code_challenge_method=S256",
                                 "?redirect_uri=" + social::urlEncode(redirect) +
                                     "&state=s1&code_challenge=" + challenge + "&code_challenge_method=plain",
                                 "?redirect_uri=" + social::urlEncode(redirect) + "&code_challenge=" + challenge +
                                     "&code_challenge_method=S256"}) {
    EXPECT_EQ(page("GET", "/social/oauth/authorize" + bad).status, 400) << bad;
  }
  const Page form = page("GET", "/social/oauth/authorize" + query);
  ASSERT_EQ(form.status, 200);
  EXPECT_NE(form.html.find("name=\"code\""), std::string::npos);

  const std::string fields = "redirect_uri=" + social::urlEncode(redirect) + "&state=s1&code_challenge=" + challenge;
  const Page refused = page("POST", "/social/oauth/authorize", fields + "&id=" + ann.id + "&code=guess");
  EXPECT_EQ(refused.status, 401);
  EXPECT_NE(refused.html.find("wrong login code"), std::string::npos);
  const Page signedIn = page("POST", "/social/oauth/authorize", fields + "&id=" + ann.id + "&code=" + ann.loginCode);
  ASSERT_EQ(signedIn.status, 200);
  const auto at = signedIn.html.find(redirect + "?code=");
  ASSERT_NE(at, std::string::npos) << signedIn.html;
  const auto start = at + redirect.size() + 6;
  const std::string code = signedIn.html.substr(start, signedIn.html.find('&', start) - start);
  EXPECT_NE(signedIn.html.find("state=s1"), std::string::npos);

  auto exchange = [&](const std::string& c, const std::string& v, const std::string& r) {
    return graph("POST", "/social/oauth/access_token", "",
                 json{{"code", c}, {"code_verifier", v}, {"redirect_uri", r}}.dump());
  };
  EXPECT_EQ(exchange("made-up", verifier, redirect).status, 400);
  const Page again = page("POST", "/social/oauth/authorize", fields + "&id=" + ann.id + "&code=" + ann.loginCode);
  const auto at2 = again.html.find(redirect + "?code=") + redirect.size() + 6;
  const std::string second = again.html.substr(at2, again.html.find('&', at2) - at2);
  EXPECT_EQ(exchange(second, std::string(64, 'w'), redirect).status, 400) << "a wrong verifier";
  EXPECT_EQ(exchange(second, verifier, redirect).status, 400) << "a code is gone after one try";
  const auto granted = exchange(code, verifier, redirect);
  ASSERT_EQ(granted.status, 200) << granted.body.dump();
  const std::string token = granted.body["access_token"];
  EXPECT_EQ(graph("GET", "/social/me", token).body["id"], ann.id);
  EXPECT_EQ(exchange(code, verifier, redirect).status, 400) << "one-time";
}

TEST_F(SocialStandInTest, TokenChecksAndRecordsNeedTheStandInsOwnToken) {
  const auto [ann, annToken] = socialUser("Ann");
  EXPECT_EQ(graph("POST", "/social/me/feed", annToken, R"({"link":"http://store/x"})").status, 200);
  const std::string app = social->issueAppToken();
  const std::string checkAnn = "/social/debug_token?input_token=" + annToken;
  for (const std::string& target :
       {checkAnn, std::string("/social/records"), std::string("/social/records?kind=feed")}) {
    SCOPED_TRACE(target);
    for (const std::string& wrong : {std::string(), std::string("forged"), annToken}) {
      const auto refused = graph("GET", target, wrong);
      EXPECT_EQ(refused.status, 401);
      EXPECT_FALSE(refused.body.contains("data"));
    }
    EXPECT_EQ(graph("GET", target, app).status, 200);
    EXPECT_EQ(
        graph("GET", target + (target.find('?') == std::string::npos ? "?" : "&") + "access_token=" + app, "").status,
        200);
  }
  EXPECT_EQ(graph("GET", "/social/me", app).status, 401) << "the stand-in's token is nobody";
}

TEST_F(SocialStandInTest, FriendsRequestsSharesAndPhotosAreServedAndRecorded) {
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
  const std::string multipart =
      "--b\r\nContent-Disposition: form-data; name=\"image\"; filename=\"ScreenShot.png\"\r\n\r\nPNG\r\n"
      "--b\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\nFriends Check this\r\n--b--\r\n";
  EXPECT_EQ(graph("POST", "/social/me/photos", annToken, multipart, "multipart/form-data; boundary=b").status, 200);

  const std::string app = social->issueAppToken();
  const auto records = graph("GET", "/social/records", app).body["data"];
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
