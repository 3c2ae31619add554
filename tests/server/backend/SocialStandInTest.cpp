#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/app/AdminProgram.h"
#include "server/backend/Secrets.h"
#include "server/social/Png.h"
#include "server/social/ProfilePicture.h"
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
    // The non-throwing parse gives a discarded value for a body that is not JSON, so a test can
    // still check the status of such an answer.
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

  // The size asked for in the field list does not alter the address: a picture address given at
  // creation comes back as it was.
  const auto me = graph("GET", "/social/me?fields=name,picture.width(200).height(200)", token);
  EXPECT_EQ(me.body["id"], ann.id);
  EXPECT_EQ(me.body["name"], "Ann Lee");
  EXPECT_EQ(me.body["picture"]["data"]["url"], "http://pictures.test/ann");
  // The token may also travel as a query parameter; this request carries no Authorization header.
  const auto byQuery = graph("GET", "/social/me?access_token=" + token, "");
  EXPECT_EQ(byQuery.body["id"], ann.id);

  EXPECT_EQ(graph("GET", "/social/me", "").status, 401);
  EXPECT_EQ(graph("GET", "/social/me", "forged").status, 401);
  // debug_token works with two tokens: the app token permits the check, and input_token is the one
  // looked up. An unknown input_token is reported inside the data as is_valid false.
  const std::string app = social->issueAppToken();
  EXPECT_EQ(graph("GET", "/social/debug_token?input_token=" + token, app).body["data"]["user_id"], ann.id);
  EXPECT_FALSE(graph("GET", "/social/debug_token?input_token=x", app).body["data"]["is_valid"].get<bool>());
}

// What the sign-in pages answer: the status and the HTML.
struct Page {
  int status;
  std::string html;
};

// Walks the code flow with PKCE: the page is asked for with a challenge, the posted form trades
// the login code for a one-time code in the redirect address, and that code is exchanged together
// with the verifier the challenge was made from.
TEST_F(SocialStandInTest, TheSignInPageGivesACodeThatOnlyItsVerifierExchanges) {
  const auto ann = social->createIdentity("Ann Lee", "", {});
  const std::string verifier(64, 'v');
  const std::string challenge = social::pkceChallenge(verifier);
  const std::string redirect = "http://127.0.0.1:5123/callback";
  // Like graph, but keeps the body as text, because these answers are HTML.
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
    // Each query breaks one rule and keeps the others: a redirect off the loopback address, the
    // plain method, and a missing state. The 400 is therefore down to that one part.
    EXPECT_EQ(page("GET", "/social/oauth/authorize" + bad).status, 400) << bad;
  }
  const Page form = page("GET", "/social/oauth/authorize" + query);
  ASSERT_EQ(form.status, 200);
  EXPECT_NE(form.html.find("name=\"code\""), std::string::npos);

  // The form sends the redirect, state and challenge again, so the POST carries all it needs to
  // bind the new code to them.
  const std::string fields = "redirect_uri=" + social::urlEncode(redirect) + "&state=s1&code_challenge=" + challenge;
  const Page refused = page("POST", "/social/oauth/authorize", fields + "&id=" + ann.id + "&code=guess");
  EXPECT_EQ(refused.status, 401);
  EXPECT_NE(refused.html.find("wrong login code"), std::string::npos);
  const Page signedIn = page("POST", "/social/oauth/authorize", fields + "&id=" + ann.id + "&code=" + ann.loginCode);
  ASSERT_EQ(signedIn.status, 200);
  const auto at = signedIn.html.find(redirect + "?code=");
  ASSERT_NE(at, std::string::npos) << signedIn.html;
  // Steps over the redirect and the 6 characters of "?code=". The redirect here has 30 characters,
  // so the code starts 36 after `at` and runs up to the next '&', whether the page writes that as
  // a bare '&' or as an entity.
  const auto start = at + redirect.size() + 6;
  const std::string code = signedIn.html.substr(start, signedIn.html.find('&', start) - start);
  EXPECT_NE(signedIn.html.find("state=s1"), std::string::npos);

  // Uses the same endpoint as the login code exchange, but sends no id: the one-time code, its
  // verifier and the redirect address take its place.
  auto exchange = [&](const std::string& c, const std::string& v, const std::string& r) {
    return graph("POST", "/social/oauth/access_token", "",
                 json{{"code", c}, {"code_verifier", v}, {"redirect_uri", r}}.dump());
  };
  EXPECT_EQ(exchange("made-up", verifier, redirect).status, 400);
  // Signs in a second time to get a code that the failing attempts can use up, while the first
  // code stays unspent for the exchange that has to succeed.
  const Page again = page("POST", "/social/oauth/authorize", fields + "&id=" + ann.id + "&code=" + ann.loginCode);
  const auto at2 = again.html.find(redirect + "?code=") + redirect.size() + 6;
  const std::string second = again.html.substr(at2, again.html.find('&', at2) - at2);
  EXPECT_EQ(exchange(second, std::string(64, 'w'), redirect).status, 400) << "a wrong verifier";
  // The order matters: this verifier is the right one and is refused only because the wrong one
  // was tried just before.
  EXPECT_EQ(exchange(second, verifier, redirect).status, 400) << "a code is gone after one try";
  // The first code still works although a second was given out after it and spent.
  const auto granted = exchange(code, verifier, redirect);
  ASSERT_EQ(granted.status, 200) << granted.body.dump();
  const std::string token = granted.body["access_token"];
  EXPECT_EQ(graph("GET", "/social/me", token).body["id"], ann.id);
  EXPECT_EQ(exchange(code, verifier, redirect).status, 400) << "one-time";
}

TEST_F(SocialStandInTest, TokenChecksAndRecordsNeedTheStandInsOwnToken) {
  const auto [ann, annToken] = socialUser("Ann");
  // Leaves a feed record behind, so that the records targets have something to withhold.
  EXPECT_EQ(graph("POST", "/social/me/feed", annToken, R"({"link":"http://store/x"})").status, 200);
  const std::string app = social->issueAppToken();
  const std::string checkAnn = "/social/debug_token?input_token=" + annToken;
  for (const std::string& target :
       {checkAnn, std::string("/social/records"), std::string("/social/records?kind=feed")}) {
    SCOPED_TRACE(target);
    // No token, an unknown one and a genuine user's token all get the same 401. Ann may not even
    // check her own token with itself.
    for (const std::string& wrong : {std::string(), std::string("forged"), annToken}) {
      const auto refused = graph("GET", target, wrong);
      EXPECT_EQ(refused.status, 401);
      EXPECT_FALSE(refused.body.contains("data"));
    }
    EXPECT_EQ(graph("GET", target, app).status, 200);
    // Picks the separator by what the target already holds: "/social/records" gets
    // "?access_token=", while "/social/records?kind=feed" gets "&access_token=".
    EXPECT_EQ(
        graph("GET", target + (target.find('?') == std::string::npos ? "?" : "&") + "access_token=" + app, "").status,
        200);
  }
  EXPECT_EQ(graph("GET", "/social/me", app).status, 401) << "the stand-in's token is nobody";
}

// A PNG file of the stand-in's own drawing, and one with its header changed.
std::string pngOf(int width, int height) { return social::profilePicturePng("any", width, height); }

// Writes the multipart body by hand with the boundary "b", so the content type sent along must
// name the same boundary. The image and the message go in unescaped; neither may contain a line
// that starts with "--b", or the form would split there.
std::string photoForm(const std::string& image, const std::string& message = "Friends Check this") {
  return "--b\r\nContent-Disposition: form-data; name=\"image\"; filename=\"ScreenShot.png\"\r\n"
         "Content-Type: image/png\r\n\r\n" +
         image + "\r\n--b\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\n" + message + "\r\n--b--\r\n";
}

TEST_F(SocialStandInTest, FriendsWhoPlayAreFriendsAndTheOthersAreInvitableUnderTokensOfTheCallersOwn) {
  const auto [bo, boToken] = socialUser("Bo");
  const auto [cy, cyToken] = socialUser("Cy");
  // Friends are created first because an identity is given their ids when it is made. Cy is a
  // friend of both Ann and Dee, so the invite tokens the two of them get for one person can be
  // compared.
  const auto [ann, annToken] = socialUser("Ann", {bo.id, cy.id});
  const auto [dee, deeToken] = socialUser("Dee", {cy.id});
  // Bo has an account of the game.
  ASSERT_EQ(call(api::kLoginWithSocial, {{"accessToken", boToken}, {"createAccount", true}}).status, 200);

  // A friend is in one list or the other: of Ann's two, Bo has an account and is listed here, and
  // Cy, who has none, is in the invitable list.
  const auto friends = graph("GET", "/social/me/friends", annToken).body["data"];
  ASSERT_EQ(friends.size(), 1U);
  EXPECT_EQ(friends[0]["id"], bo.id);
  const auto invitable = graph("GET", "/social/me/invitable_friends?limit=1000", annToken).body["data"];
  ASSERT_EQ(invitable.size(), 1U);
  EXPECT_EQ(invitable[0]["name"], "Cy");
  EXPECT_EQ(invitable[0]["picture"]["data"]["url"], "http://pictures.test/Cy");
  const std::string annsCy = invitable[0]["id"];
  EXPECT_NE(annsCy, cy.id) << "an invitable friend's id is an invite token, not the id";
  // Cy is Dee's one friend, so the first row is Cy's.
  const std::string deesCy = graph("GET", "/social/me/invitable_friends", deeToken).body["data"][0]["id"];
  EXPECT_NE(deesCy, annsCy) << "each identity has tokens of its own";
  EXPECT_EQ(graph("GET", "/social/me/invitable_friends", "").status, 401);
}

TEST_F(SocialStandInTest, AnAppRequestGoesOnlyToTheCallersInvitableFriendsAndIsRecordedAsTheCaller) {
  const auto [bo, boToken] = socialUser("Bo");
  const auto [cy, cyToken] = socialUser("Cy");
  const auto [ann, annToken] = socialUser("Ann", {bo.id, cy.id});
  const auto [dee, deeToken] = socialUser("Dee", {bo.id});
  // The invite token of a friend of `token`'s identity, by name.
  const auto tokenOf = [this](const std::string& token, const std::string& name) {
    const auto rows = graph("GET", "/social/me/invitable_friends", token).body["data"];
    for (const auto& row : rows)
      if (row["name"] == name) return row["id"].get<std::string>();
    // An empty result marks a name that is not listed. The ASSERT below ends the test on it, so no
    // case runs with a blank token.
    return std::string();
  };
  const std::string annsCy = tokenOf(annToken, "Cy");
  const std::string annsBo = tokenOf(annToken, "Bo");
  const std::string deesBo = tokenOf(deeToken, "Bo");
  ASSERT_FALSE(annsCy.empty() || annsBo.empty() || deesBo.empty());
  // These are 5001 copies of one valid token. They are refused although they name a single friend,
  // so the limit applies to the list as sent and not to the distinct recipients.
  const json many = json(std::vector<std::string>(5001, annsCy));
  struct Case {
    const char* what;
    json body;
  };
  // A bound of 5001 is refused here and one of 5000 is accepted further down, which pins that edge
  // from both sides. Dee's token for Bo is refused from Ann even though Bo is Ann's friend too: an
  // invite token counts only for the identity it was listed to.
  const Case refused[] = {
      {"no message", {{"to", {annsCy}}}},
      {"an empty message", {{"message", ""}, {"to", {annsCy}}}},
      {"a message too long", {{"message", std::string(1001, 'm')}, {"to", {annsCy}}}},
      {"a title too long", {{"message", "Come"}, {"title", std::string(201, 't')}}},
      {"a message that is not text", {{"message", 5}}},
      {"recipients that are not a list", {{"message", "Come"}, {"to", annsCy}}},
      {"a recipient that is not text", {{"message", "Come"}, {"to", {7}}}},
      {"more recipients than 5000", {{"message", "Come"}, {"to", many}}},
      {"more recipients than its own bound", {{"message", "Come"}, {"to", {annsCy, annsBo}}, {"max_recipients", 1}}},
      {"a bound of 0", {{"message", "Come"}, {"max_recipients", 0}}},
      {"a bound past 5000", {{"message", "Come"}, {"max_recipients", 5001}}},
      {"a friend's own id", {{"message", "Come"}, {"to", {cy.id}}}},
      {"another identity's token", {{"message", "Come"}, {"to", {deesBo}}}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(graph("POST", "/social/me/apprequests", annToken, c.body.dump()).status, 400);
  }
  // An array is valid JSON but no object with fields, and is refused like a bad field.
  EXPECT_EQ(graph("POST", "/social/me/apprequests", annToken, "[1]").status, 400);
  EXPECT_EQ(graph("POST", "/social/me/apprequests", "", json{{"message", "Come"}}.dump()).status, 401);
  // The body is 614400 blanks and no JSON at all, yet the answer is 413 and not 400: the size is
  // judged before the content.
  EXPECT_EQ(graph("POST", "/social/me/apprequests", annToken, std::string(600 * 1024, ' ')).status, 413);

  // A body that names another sender is still the caller's.
  const auto sent = graph("POST", "/social/me/apprequests", annToken,
                          json{{"message", "Come Play Gin Rummy with me"},
                               {"title", "Gin Rummy"},
                               {"to", {annsCy, annsBo, annsCy}},
                               {"max_recipients", 5000},
                               {"from", dee.id}}
                              .dump());
  ASSERT_EQ(sent.status, 200) << sent.body.dump();
  EXPECT_EQ(
      graph("POST", "/social/me/apprequests", annToken, json{{"message", "Come"}, {"max_recipients", 1000}}.dump())
          .status,
      200)
      << "a request without preset recipients";
  // Exactly two records means that none of the refused requests left one. They come oldest first,
  // so the first is the request with recipients.
  const auto records = graph("GET", "/social/records?kind=apprequest", social->issueAppToken()).body["data"];
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0]["identityId"], ann.id);
  // The three tokens sent stood for Cy, Bo and Cy. The record holds the identities behind them,
  // with the repeat dropped and the order of first mention kept.
  EXPECT_EQ(records[0]["body"]["to"], json({cy.id, bo.id}));
  EXPECT_EQ(records[0]["body"]["toNames"], json({"Cy", "Bo"}));
  EXPECT_EQ(records[0]["body"]["title"], "Gin Rummy");
  EXPECT_FALSE(records[0]["body"].contains("from"));
  // A request without recipients is recorded with an empty list, so readers of a record find the
  // field either way.
  EXPECT_EQ(records[1]["body"]["to"], json::array());
  EXPECT_EQ(records[1]["body"]["max_recipients"], 1000);
}

TEST_F(SocialStandInTest, SharesAndPhotosAreCheckedAndKept) {
  const auto [ann, annToken] = socialUser("Ann");
  const std::string link = "https://store.test/gin";
  // A script address is refused as a link, a name alone does not make a share, and a description
  // has to be text even beside a good link.
  for (const json& bad : {json{{"link", "javascript:alert(1)"}}, json{{"link", std::string(2049, 'h')}},
                          json{{"name", "no link nor message"}}, json{{"link", link}, {"description", 4}}}) {
    EXPECT_EQ(graph("POST", "/social/me/feed", annToken, bad.dump()).status, 400) << bad.dump();
  }
  EXPECT_EQ(graph("POST", "/social/me/feed", annToken,
                  json{{"link", link}, {"name", "Gin Rummy"}, {"description", "Hey"}}.dump())
                .status,
            200);

  const std::string png = pngOf(64, 40);
  std::string badCrc = png;
  // A PNG begins with 8 signature bytes, then the IHDR chunk with 4 bytes of length, 4 of type and
  // 13 of data, so the CRC starts at 8 + 4 + 4 + 13 = 29. One flipped bit there leaves the width
  // and height readable but the checksum no longer matching.
  badCrc[29] ^= 0x01;  // the IHDR's CRC
  // Three bytes per pixel make 5000 * 2 * 3 = 30000 bytes. The picture is well formed and plain
  // black, so its width is the one thing to refuse.
  const std::string tooWide = social::encodeRgbPng(std::vector<std::uint8_t>(5000 * 2 * 3), 5000, 2);
  const std::string type = "multipart/form-data; boundary=b";
  struct Case {
    const char* what;
    std::string body;
    std::string contentType;
  };
  // Cutting 12 bytes removes just the closing IEND chunk (4 of length, 4 of type, 4 of CRC), so
  // all the pixels are there but the file has no end. The form that never ends likewise carries a
  // good picture and lacks only its closing boundary.
  const Case refused[] = {
      {"not a form", png, "image/png"},
      {"text instead of a picture", photoForm("PNG"), type},
      {"a JPEG", photoForm("\xFF\xD8\xFF\xE0 not a png at all, just some bytes......"), type},
      {"a broken header", photoForm(badCrc), type},
      {"cut short", photoForm(png.substr(0, png.size() - 12)), type},
      {"larger than 4096", photoForm(tooWide), type},
      {"no image", "--b\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\nhi\r\n--b--\r\n", type},
      {"a form that never ends", "--b\r\nContent-Disposition: form-data; name=\"image\"\r\n\r\n" + png, type},
      {"a message too long", photoForm(png, std::string(1001, 'm')), type},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(graph("POST", "/social/me/photos", annToken, c.body, c.contentType).status, 400);
  }
  EXPECT_EQ(graph("POST", "/social/me/photos", "", photoForm(png), type).status, 401);
  // Nine MiB of 'x' is no valid form either; 413 instead of 400 shows that the size is checked
  // before the form is parsed.
  EXPECT_EQ(graph("POST", "/social/me/photos", annToken, std::string(9 * 1024 * 1024, 'x'), type).status, 413);
  ASSERT_EQ(graph("POST", "/social/me/photos", annToken, photoForm(png), type).status, 200);

  const std::string app = social->issueAppToken();
  // One accepted share and one accepted photo make two records, in that order; the refusals above
  // add none.
  const auto records = graph("GET", "/social/records", app).body["data"];
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0]["body"]["link"], link);
  const json photo = records[1];
  EXPECT_EQ(photo["identityId"], ann.id);
  EXPECT_EQ(photo["body"]["message"], "Friends Check this");
  EXPECT_EQ(photo["body"]["fileName"], "ScreenShot.png");
  EXPECT_EQ(photo["body"]["width"], 64);
  EXPECT_EQ(photo["body"]["height"], 40);
  EXPECT_EQ(photo["body"]["sha256"], sha256Hex(png));
  EXPECT_FALSE(photo["body"].contains("png")) << "the listing leaves the picture out";
  EXPECT_EQ(social->photoOf(photo["id"].get<std::int64_t>()), png) << "the picture is kept whole";
  // A share's record has no picture, which photoOf reports as an empty optional.
  EXPECT_FALSE(social->photoOf(records[0]["id"].get<std::int64_t>()).has_value());

  // The operator reads the same records and writes the picture out.
  std::ostringstream out, err;
  // The kind filter leaves the one photo, so the whole output parses as a single JSON value.
  ASSERT_EQ(app::runAdminCommand({"--db", db.url, "social-records", "--kind", "photo"}, out, err), 0) << err.str();
  const auto line = json::parse(out.str());
  EXPECT_EQ(line["body"]["sha256"], sha256Hex(png));
  EXPECT_FALSE(line["body"].contains("png"));
  // Part of the token's hash goes into the name, so the file name varies with the token without
  // showing it.
  const auto file =
      std::filesystem::temp_directory_path() / ("social-photo-" + sha256Hex(annToken).substr(0, 12) + ".png");
  ASSERT_EQ(app::runAdminCommand({"--db", db.url, "social-photo", std::to_string(photo["id"].get<std::int64_t>()),
                                  "--out", file.string()},
                                 out, err),
            0)
      << err.str();
  // Binary mode matters because the PNG signature itself holds a CR LF pair, which a text stream
  // may translate on some platforms.
  std::ifstream written(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), png);
  std::filesystem::remove(file);
  EXPECT_EQ(app::runAdminCommand({"--db", db.url, "social-photo", "999999", "--out", file.string()}, out, err), 2);
  EXPECT_EQ(graph("GET", "/social/records", app).body.dump().find(annToken), std::string::npos)
      << "tokens are never kept or shown";
}

TEST_F(SocialStandInTest, EveryIdentityHasAPictureOfItsOwnAtTheAddressItsProfileGives) {
  const auto plain = social->createIdentity("Plain", "", {});
  const auto token = *social->issueToken(plain.id, plain.loginCode);
  // Built by hand because the picture address depends on the Host header, which graph does not
  // send.
  HttpRequest me{
      "GET", "/social/me", {{"authorization", "Bearer " + token}, {"host", "127.0.0.1:4100"}}, "", "127.0.0.1"};
  const auto profile = json::parse(social->handle(me).body);
  const std::string url = profile["picture"]["data"]["url"];
  EXPECT_EQ(url, "http://127.0.0.1:4100/social/" + plain.id + "/picture?width=200&height=200");
  me.headers["host"] = "evil.test/\"><script>";
  EXPECT_EQ(json::parse(social->handle(me).body)["picture"]["data"]["url"],
            "http://127.0.0.1/social/" + plain.id + "/picture?width=200&height=200")
      << "a Host header that is no host name is not copied into an address";
  me.headers["host"] = "127.0.0.1:4100";
  // With the Host put back, the request equals the first one, so this setting alone changes the
  // scheme.
  social->setServedOverTls(true);
  EXPECT_EQ(json::parse(social->handle(me).body)["picture"]["data"]["url"],
            "https://127.0.0.1:4100/social/" + plain.id + "/picture?width=200&height=200")
      << "behind TLS the address is an https one";
  social->setServedOverTls(false);

  struct Case {
    std::string query;
    int width, height;
  };
  // A size out of range is moved to the nearest bound: 99999 becomes kMaxPictureSide and 2 becomes
  // kMinPictureSide. A side that is missing, negative or not a number takes the default of 200, so
  // -5 gives 200 and not the minimum.
  const Case sizes[] = {{"?width=200&height=200", 200, 200},
                        {"?width=100&height=60", 100, 60},
                        {"", 200, 200},
                        {"?width=99999&height=2", social::kMaxPictureSide, social::kMinPictureSide},
                        {"?width=-5&height=abc", 200, 200}};
  for (const Case& c : sizes) {
    SCOPED_TRACE(c.query);
    // No token is sent: a picture is served to whoever asks for its address.
    const auto answer = social->handle({"GET", "/social/" + plain.id + "/picture" + c.query, {}, "", "127.0.0.1"});
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, "image/png");
    // Reading the size from the PNG's own header checks the picture as drawn, not the size as
    // asked.
    const auto header = social::readPngHeader(answer.body);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, c.width);
    EXPECT_EQ(header->height, c.height);
  }
  // Both pictures are asked for without a size, so a difference in the bytes comes from the
  // identity and not from the dimensions.
  const auto other = social->createIdentity("Other", "", {});
  EXPECT_NE(social->handle({"GET", "/social/" + other.id + "/picture", {}, "", ""}).body,
            social->handle({"GET", "/social/" + plain.id + "/picture", {}, "", ""}).body)
      << "pictures differ between identities";
  for (const std::string& nobody : {std::string("12345"), std::string("app"), std::string("../me")}) {
    EXPECT_EQ(social->handle({"GET", "/social/" + nobody + "/picture", {}, "", ""}).status, 404) << nobody;
  }
}

}  // namespace
}  // namespace server::backend
