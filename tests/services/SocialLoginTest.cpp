// The social login on the desktop against a real ginrummy-server with its
// social stand-in on loopback: the browser's part is played by an HTTP
// client that follows the sign-in page; then the backend login with the
// token, the profile from the network, and linking a guest account with the
// service's answers 1011, 1012 and 1013.
#include <gtest/gtest.h>

#include <regex>

#include <boost/asio/ip/tcp.hpp>

#include "engine/net/ClientTls.h"
#include "server/social/SignInPage.h"
#include "server/social/SocialStandIn.h"
#include "services/DesktopSocialClient.h"
#include "services/FacebookManager.h"
#include "tests/server/support/TestCertificate.h"
#include "tests/services/LiveBackend.h"

namespace servicestest {
namespace {

using game::BackendManager;
using game::FacebookManager;
using game::LoginType;
using game::PlayerPreference;
using localization::LKeys;

// Hands out tokens the stand-in issued for a fixed identity, as if the
// player had signed in; "" for a cancelled sign-in.
class TokenClient : public game::SocialNetworkClient {
 public:
  std::string token;
  // Answers before logIn returns and with an empty error, even for a cancelled sign-in; only the
  // empty token tells the two apart.
  void logIn(const std::vector<std::string>&, LoginDone done) override { done("", token); }
  void graphGet(const std::string&, const std::string&, GraphDone done) override { done("offline", ""); }
  void downloadPicture(const std::string&, PictureDone done) override { done(false, ""); }
};

// Turns an attribute value from the sign-in page back into plain text. The ampersand entity comes
// last, so "&amp;lt;" ends as "&lt;" and is not unescaped twice into "<".
std::string htmlUnescape(std::string text) {
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&#39;", "'"}, {"&amp;", "&"}}) {
    // The search resumes behind the inserted text, so a replacement is not scanned again for the
    // same entity: "&amp;amp;" becomes "&amp;".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  }
  return text;
}

class SocialLoginTest : public LiveBackend {
 protected:
  server::app::ServerOptions serverOptions() override {
    auto options = LiveBackend::serverOptions();
    options.devSocial = true;
    return options;
  }

  // The base SetUp has to come first, because the world and the storage used here are its work.
  void SetUp() override {
    LiveBackend::SetUp();
    facebook = &world->createNode("Facebook").addComponent<FacebookManager>();
    standIn =
        std::make_unique<server::social::SocialStandIn>(storage(), std::make_shared<server::backend::SystemClock>());
  }

  // Built on each call because the port belongs to the running server. It is virtual so that the
  // TLS fixture can change the scheme and host for the client and the browser together.
  virtual std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }

  // The system browser: shows the sign-in page, fills in the identity and
  // its code, and follows the page back to the game's loopback address.
  void browse(const std::string& url, const std::string& id, const std::string& code) {
    using namespace std::chrono_literals;
    const auto page = game::httpRequest("GET", url, {}, "", 5s, 1 << 20);
    ASSERT_TRUE(page.ok) << page.status << page.error;
    std::string form;
    // Carries the page's own values back as a form post would. Each one is unescaped from HTML and
    // then encoded for the form, so "a&amp;b" is read as "a&b" and sent as "a%26b". A missing
    // field ends browse through the assertion.
    for (const char* field : {"redirect_uri", "state", "code_challenge"}) {
      std::smatch match;
      const std::regex input(std::string("name=\"") + field + "\" value=\"([^\"]*)\"");
      ASSERT_TRUE(std::regex_search(page.body, match, input)) << field;
      form += std::string(field) + "=" + server::social::urlEncode(htmlUnescape(match[1])) + "&";
    }
    form += "id=" + server::social::urlEncode(id) + "&code=" + server::social::urlEncode(code);
    const auto signedIn = game::httpRequest("POST", base() + "/social/oauth/authorize",
                                            {{"Content-Type", "application/x-www-form-urlencoded"}}, form, 5s, 1 << 20);
    // Recorded before the link is looked for, so a refused code leaves one status and a completed
    // sign-in leaves two.
    browserAnswers.push_back(signedIn.status);
    std::smatch match;
    // Without a continue link the browser stops here and the game's loopback port gets no call,
    // which leaves the client waiting until its timeout.
    if (!std::regex_search(signedIn.body, match, std::regex("id=\"continue\" href=\"([^\"]*)\""))) return;
    // This request delivers the redirect to the game, and its status is the game's own answer.
    const auto back = game::httpRequest("GET", htmlUnescape(match[1]), {}, "", 5s, 1 << 20);
    browserAnswers.push_back(back.status);
  }

  // Installs the real desktop client with a scripted browser. The timeout bounds the wait for the
  // sign-in: short where it is meant to run out, long where something else must end it.
  void useDesktopClient(std::function<void(const std::string& url)> browser, std::chrono::milliseconds timeout) {
    game::DesktopSocialClient::Settings settings;
    settings.resolveBase = [this](game::DesktopSocialClient::BaseFound found) { found(base(), ""); };
    settings.openBrowser = [this, browser](const std::string& url) {
      opened.push_back(url);
      // The thread lets openBrowser return at once, while the browser makes blocking requests that
      // end at the client's own loopback port. It holds copies of the function and the address, so
      // it doesn't depend on the arguments of this call.
      browsers.emplace_back([browser, url] { browser(url); });
      return true;
    };
    settings.loginTimeout = timeout;
    facebook->setClient(std::make_unique<game::DesktopSocialClient>(world->mainThread(), std::move(settings)));
  }

  // The threads use the server and this fixture's members, so they are joined before the base
  // takes things down. Destroying a thread that is still joinable would end the whole program.
  void TearDown() override {
    for (auto& browser : browsers) browser.join();
    LiveBackend::TearDown();
  }

  FacebookManager* facebook = nullptr;
  std::unique_ptr<server::social::SocialStandIn> standIn;
  std::vector<std::string> opened;
  std::vector<std::thread> browsers;
  std::vector<int> browserAnswers;
};

TEST_F(SocialLoginTest, TheBrowserSignInLogsInToTheBackendAndReadsTheProfile) {
  const auto ann = standIn->createIdentity("Ann Lee", "", {});
  useDesktopClient([this, ann](const std::string& url) { browse(url, ann.id, ann.loginCode); },
                   std::chrono::seconds(20));
  ASSERT_TRUE(loginAndWait(LoginType::Facebook));
  ASSERT_EQ(opened.size(), 1u);
  // The address carries only a hashed challenge for the code exchange, and the next check makes
  // sure that the player's login code, typed on the page, never shows up in it.
  EXPECT_NE(opened[0].find("code_challenge_method=S256"), std::string::npos);
  EXPECT_EQ(opened[0].find(ann.loginCode), std::string::npos);
  EXPECT_EQ(setupResults, std::vector<bool>{true});
  EXPECT_TRUE(backend->loggedInToCurrentSession());
  EXPECT_EQ(PlayerPreference::loginType(), LoginType::Facebook);
  EXPECT_TRUE(facebook->isLoggedIn());
  // The profile comes from the network's /me.
  ASSERT_TRUE(runUntil([&] { return facebook->facebookFullName == "Ann Lee" && !facebook->facebookID.empty(); }));
  EXPECT_EQ(facebook->facebookID, ann.id);
  EXPECT_EQ(PlayerPreference::playerName(), "Ann Lee");
  // Lets requests that are still under way finish, because the checks below read the server's
  // storage directly.
  settle();
  const auto account = storage()->accountBySocialId(ann.id);
  ASSERT_TRUE(account.has_value());
  EXPECT_EQ(account->displayName, "Ann Lee");
  EXPECT_EQ(storedValue(account->id, "facebookID"), ann.id);
  ASSERT_TRUE(backend->achievements->achievementsData.has_value());
  // Passes when the definitions have no such achievement; an entry that exists must be completed.
  // The assertion above guards the access to the optional.
  EXPECT_TRUE(backend->achievements->achievementsData->find("loginwithfacebook") == nullptr ||
              backend->achievements->achievementsData->find("loginwithfacebook")->completed);
}

TEST_F(SocialLoginTest, AWrongLoginCodeOrACancelledSignInIsSomethingWentWrong) {
  const auto ann = standIn->createIdentity("Ann Lee", "", {});
  // The player types a wrong code and then closes the browser.
  useDesktopClient([this, ann](const std::string& url) { browse(url, ann.id, "wrong"); }, std::chrono::seconds(1));
  backend->Login(LoginType::Facebook);
  ASSERT_TRUE(runUntil([&] { return !dialogs.empty(); }));
  // One status only: the page refused the code, so there was no link back to the game. The dialog
  // therefore comes from the one-second timeout.
  EXPECT_EQ(browserAnswers, std::vector<int>{401});
  EXPECT_EQ(dialogs[0].body, game::Game::GetLocTxt(LKeys::SOMETHINGWENTWRONG));
  EXPECT_FALSE(backend->loggedInToCurrentSession());
  // The return to the login screen hangs on closing the dialog, so the test closes it by hand
  // before counting.
  dialogs[0].closed();
  EXPECT_EQ(loginScreens, 1) << "a player who never logged in goes back to the login screen";
}

TEST_F(SocialLoginTest, GivingUpOnTheBrowserCancelsTheLoginAtOnce) {
  // The browser opens and the player never signs in.
  useDesktopClient([](const std::string&) {}, std::chrono::seconds(60));
  const auto started = std::chrono::steady_clock::now();
  backend->Login(LoginType::Facebook);
  // Waits for the browser as well as the cancel callback, so that the cancel hits a sign-in that
  // is already waiting for its redirect.
  ASSERT_TRUE(runUntil([&] { return cancelLoading != nullptr && !opened.empty(); }));
  cancelLoading();
  ASSERT_TRUE(runUntil([&] { return !dialogs.empty(); }));
  // Far below the client's 60-second timeout, so the dialog can only come from the cancel.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_EQ(dialogs[0].body, game::Game::GetLocTxt(LKeys::SOMETHINGWENTWRONG));
  EXPECT_FALSE(backend->loggedInToCurrentSession());
}

TEST_F(SocialLoginTest, ARedirectWithAnotherStateIsRefused) {
  // Something else on this machine calls the game's loopback port with a code of its own.
  useDesktopClient(
      [](const std::string& url) {
        using namespace std::chrono_literals;
        std::smatch match;
        // The redirect address is percent-encoded inside the query, so the pattern looks for the
        // encoded form. The digits stop at the next "%", which leaves just the port the client
        // listens on for this login.
        ASSERT_TRUE(std::regex_search(url, match, std::regex("redirect_uri=http%3A%2F%2F127.0.0.1%3A([0-9]+)")));
        // Has the right port and path but a state the client did not hand out, so the code that
        // comes with it must not lead to a login.
        game::httpRequest("GET", "http://127.0.0.1:" + match[1].str() + "/callback?code=forged&state=guess", {}, "", 5s,
                          1 << 16);
      },
      std::chrono::seconds(10));
  backend->Login(LoginType::Facebook);
  ASSERT_TRUE(runUntil([&] { return !dialogs.empty(); }));
  EXPECT_EQ(dialogs[0].body, game::Game::GetLocTxt(LKeys::SOMETHINGWENTWRONG));
  EXPECT_FALSE(backend->loggedInToCurrentSession());
}

TEST_F(SocialLoginTest, AConnectionThatNeverSpeaksDoesNotHoldTheRedirect) {
  const auto ann = standIn->createIdentity("Ann Lee", "", {});
  // A browser's speculative connection (or anybody's) to the game's loopback
  // port that sends nothing, kept open while the player signs in.
  useDesktopClient(
      [this, ann](const std::string& url) {
        std::smatch match;
        ASSERT_TRUE(std::regex_search(url, match, std::regex("redirect_uri=http%3A%2F%2F127.0.0.1%3A([0-9]+)")));
        boost::asio::io_context io;
        // The socket lives until the lambda ends, so the connection stays open during the whole of
        // browse. It is declared after the io_context because it has to be destroyed first.
        boost::asio::ip::tcp::socket silent(io);
        silent.connect({boost::asio::ip::address_v4::loopback(), std::uint16_t(std::stoi(match[1].str()))});
        browse(url, ann.id, ann.loginCode);
      },
      std::chrono::seconds(20));
  ASSERT_TRUE(loginAndWait(LoginType::Facebook));
  EXPECT_EQ(setupResults, std::vector<bool>{true});
  EXPECT_TRUE(facebook->isLoggedIn());
  // The first 200 is the server accepting the code, the second the game answering the redirect in
  // spite of the silent connection.
  EXPECT_EQ(browserAnswers, (std::vector<int>{200, 200}));
}

TEST_F(SocialLoginTest, LinkingAGuestAccountAnswersEachCaseWithItsDialog) {
  auto tokens = std::make_unique<TokenClient>();
  // Kept before ownership moves to the manager, so that each case can swap the token.
  TokenClient* client = tokens.get();
  facebook->setClient(std::move(tokens));
  ASSERT_TRUE(loginAndWait(LoginType::Guest));
  // Remembered before linking, to show at the end that the identity was attached to this same
  // account.
  const std::string guestId = game::PlayerProfile::backendID;
  const auto ann = standIn->createIdentity("Ann Lee", "", {});
  const auto bo = standIn->createIdentity("Bo", "", {});

  // One attempt to link: the token the client hands out, the dialog text expected, and the login
  // type expected once that dialog is closed.
  struct Case {
    const char* what;
    std::string token;
    LKeys body;
    LoginType after;
  };
  // Bo belongs to another account from the start.
  storage()->createAccount({"bo-account", std::nullopt, bo.id, "Bo", 0});
  // The order matters. The first two attempts are refused and leave the account free, the third
  // links Ann to it, and the fourth gets 1011 only because the third succeeded.
  const Case cases[] = {
      {"a token the network does not know (1013)", "forged", LKeys::INVALIDFBLOGIN, LoginType::Guest},
      {"another account's identity (1012)", *standIn->issueToken(bo.id, bo.loginCode), LKeys::ACCOUNTCLAIMED,
       LoginType::Guest},
      {"a free identity", *standIn->issueToken(ann.id, ann.loginCode), LKeys::ACCOUNTLINKSUCCESS, LoginType::Facebook},
      {"the account already has one (1011)", *standIn->issueToken(ann.id, ann.loginCode), LKeys::ACCOUNTALREADYLINKED,
       LoginType::Facebook},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts back only the game's side. The server keeps the link made by the third case, which the
    // fourth relies on.
    PlayerPreference::setLoginType(LoginType::Guest);
    facebook->logOut();
    client->token = c.token;
    // Emptied so that the wait below ends with this case's dialog and not with the previous one.
    dialogs.clear();
    backend->LinkFacebookToGuestAccount();
    ASSERT_TRUE(runUntil([&] { return !dialogs.empty(); }));
    EXPECT_EQ(dialogs[0].body, game::Game::GetLocTxt(c.body));
    // Some dialogs may come without a close callback. The login type is checked after the call, so
    // a change made on closing counts too.
    if (dialogs[0].closed) dialogs[0].closed();
    EXPECT_EQ(PlayerPreference::loginType(), c.after);
  }
  EXPECT_EQ(storage()->accountBySocialId(ann.id)->id, guestId) << "the guest account keeps its id";
  settle();
  const auto errors = storage()->events("GameError", 0, 10);
  // Of the four cases three are refused, with 1013, 1012 and 1011, and the successful link adds no
  // error.
  EXPECT_EQ(errors.size(), 3u) << "each refusal is reported";
}

// The same services over TLS only: the sign-in page, the code exchange and
// the graph are reached over https and trusted through the game's named
// authority (--ca), as the backend is.
class SocialLoginOverTlsTest : public SocialLoginTest {
 protected:
  server::app::ServerOptions serverOptions() override {
    auto options = SocialLoginTest::serverOptions();
    options.tlsCertificate = served.certificate;
    options.tlsKey = served.key;
    return options;
  }
  std::string base() const override { return "https://localhost:" + std::to_string(port); }
  void SetUp() override {
    // Must come before the base SetUp, so the authority is already in place when the server and
    // its clients start. The served certificate is itself named as the authority.
    engine::net::setDefaultClientSecurity({served.certificate, false});
    SocialLoginTest::SetUp();
  }
  // The default outlives the fixture, so it is put back for later tests, but only after the base
  // has finished with its connections.
  void TearDown() override {
    SocialLoginTest::TearDown();
    engine::net::setDefaultClientSecurity({});
  }

  // Declared before the certificate, whose initialiser writes into this folder. Both are ready
  // when the fixture is constructed, which SetUp and serverOptions rely on.
  testsupport::TempFolder certificates{"ginrummy-social-tls"};
  servertest::TestCertificate served = servertest::makeTestCertificate(certificates.path(), "served");
};

TEST_F(SocialLoginOverTlsTest, TheSignInAndTheGraphGoOverHttpsToTheTrustedService) {
  const auto ann = standIn->createIdentity("Ann Lee", "", {});
  useDesktopClient([this, ann](const std::string& url) { browse(url, ann.id, ann.loginCode); },
                   std::chrono::seconds(20));
  // The optional tells "no answer yet" from an answer with empty strings, which runUntil needs to
  // know when to stop.
  std::optional<std::pair<std::string, std::string>> answer;
  // Calls the client directly, without the backend login, so the error and the token can be
  // checked as they arrive.
  facebook->client()->logIn({"public_profile"}, [&answer](const std::string& error, const std::string& token) {
    answer = std::make_pair(error, token);
  });
  ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
  ASSERT_EQ(opened.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(opened[0].rfind("https://localhost:", 0), 0u) << opened[0];
  EXPECT_EQ(answer->first, "");
  ASSERT_FALSE(answer->second.empty());
  std::optional<std::string> name;
  facebook->client()->graphGet(
      "/me?fields=name", answer->second, [&name](const std::string& error, const std::string& body) {
        // A failed request is stored as text too, so the wait ends and the comparison below shows
        // the error instead of a bare timeout.
        name = error.empty() ? nlohmann::json::parse(body, nullptr, false).value("name", "") : "error: " + error;
      });
  ASSERT_TRUE(runUntil([&] { return name.has_value(); }));
  EXPECT_EQ(*name, "Ann Lee");

  // Without the authority the same service is not trusted.
  engine::net::setDefaultClientSecurity({});
  // The server and the token are the same as before and only the trust setting has changed.
  // Looking for "certificate" in the error shows that the call failed over trust and not, say,
  // because nobody was listening.
  std::optional<std::pair<std::string, std::string>> refused;
  facebook->client()->graphGet(
      "/me?fields=name", answer->second,
      [&refused](const std::string& error, const std::string& body) { refused = std::make_pair(error, body); });
  ASSERT_TRUE(runUntil([&] { return refused.has_value(); }));
  EXPECT_NE(refused->first.find("certificate"), std::string::npos) << refused->first;
}

}  // namespace
}  // namespace servicestest
