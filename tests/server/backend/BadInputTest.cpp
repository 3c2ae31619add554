/*
 * Sends the backend bodies, names, avatars and call rates that it must turn down, next to close
 * neighbours that it must accept, and checks the reply code as well as what storage holds
 * afterwards. Each test signs in through guest() and passes the ticket on, either to raw(), which
 * takes the body as text, or to call(), which takes a JSON value. The calls act on the fixture's
 * own storage and clock, so a test can read rows, move time or cut the database off between two
 * calls.
 */
#include "server/storage/PostgresConnection.h"
#include "tests/server/backend/BackendFixture.h"

namespace server::backend {
namespace {

using BackendBadInputTest = BackendFixture;

TEST_F(BackendBadInputTest, MalformedOrWrongBodiesAreRefusedAndChangeNothing) {
  const auto player = guest("p");
  struct Case {
    std::string_view path;
    // Must be a std::string, because one row has a NUL byte in the middle: the text before that
    // byte is complete, valid JSON, and a reader that stopped there would accept it. Wrapping that
    // literal in std::string also makes + '\0' append a character instead of adding to a pointer.
    std::string body;
    int code;
  };
  // One character too many: 25 are accepted in DisplayNamesInAnyAlphabetFit, 26 get 1058.
  const std::string name26(26, 'n');
  // A display name that is a string but unacceptable gets 1058, while one of the wrong type, such
  // as 7, gets 1000. Backslashes in the raw literals reach the server as JSON escapes, so the tab
  // exists only after parsing. The javascript row needs its own raw-string delimiter because the
  // text contains a closing parenthesis followed by a quote. The 70 * 1024 spaces make 71,680
  // bytes and get 1090 instead of the 1000 for bad JSON, so size is judged before content.
  const std::vector<Case> cases = {
      {api::kUpdateUserData, "{not json", 1000},
      {api::kUpdateUserData, "[1,2]", 1000},
      {api::kUpdateUserData, R"({"data":"x"})", 1000},
      {api::kUpdateUserData, R"({"data":{"playerXP":5}})", 1000},
      {api::kUpdateUserData, R"({"data":{"bad key":"5"}})", 1000},
      {api::kUpdateUserData, R"({"data":{}})", 1000},
      {api::kUpdateUserData, R"({"data":{"k":"v"},"permission":"Everyone"})", 1000},
      {api::kUpdateUserData, R"({"data":{"k":")" + std::string(10'001, 'v') + R"("}})", 1000},
      {api::kUpdateDisplayName, R"({"displayName":""})", 1058},
      {api::kUpdateDisplayName, R"({"displayName":")" + name26 + R"("})", 1058},
      {api::kUpdateDisplayName, R"({"displayName":"tab\there"})", 1058},
      {api::kUpdateDisplayName, R"({"displayName":"c1\u0085"})", 1058},
      {api::kUpdateDisplayName, R"({"displayName":7})", 1000},
      {api::kUpdateStatistics, R"({"statistics":[{"name":"HighScoreLeaderboard","value":"3"}]})", 1000},
      {api::kUpdateStatistics, R"({"statistics":[{"name":"HighScoreLeaderboard","value":3000000000}]})", 1000},
      {api::kUpdateStatistics, R"({"statistics":[]})", 1000},
      {api::kWriteEvent, R"({"eventName":"Login","body":{"nested":{"a":1}}})", 1000},
      {api::kWriteEvent, R"({"eventName":"no spaces"})", 1000},
      {api::kUpdateAvatarUrl, R"({"imageUrl":"http://x/\n"})", 1000},
      {api::kUpdateUserData, std::string(70 * 1024, ' '), 1090},
      {"/api/no/such/call", "{}", 1091},
      {api::kUpdateDisplayName, std::string(R"({"displayName":"Nul"})") + '\0' + R"({"x":1})", 1000},
      {api::kUpdateDisplayName, R"({"displayName":"Two"} {"displayName":"Values"})", 1000},
      {api::kUpdateDisplayName, R"({"displayName":"Comma"},)", 1000},
      {api::kUpdateDisplayName, R"({"displayName":")" + std::string(201, 'n') + R"("})", 1058},
      {api::kUpdateAvatarUrl, R"x({"imageUrl":"javascript:alert(1)"})x", 1000},
      {api::kUpdateAvatarUrl, R"({"imageUrl":"file:///etc/passwd"})", 1000},
      {api::kUpdateAvatarUrl, R"({"imageUrl":"http://"})", 1000},
      {api::kUpdateAvatarUrl, R"({"imageUrl":"https://host/a b.png"})", 1000},
      {api::kUpdateAvatarUrl, R"({"imageUrl":"//host/x.png"})", 1000},
      {api::kUpdateAvatarUrl, R"({"imageUrl":"-1"})", 1000},
      {api::kUpdateAvatarUrl, R"({"imageUrl":"12345"})", 1000},
  };
  // All rows share one ticket and so one call budget; a row refused for speed would show 1199
  // instead of its own code.
  for (const auto& c : cases) {
    const auto answer = raw(c.path, c.body, player.ticket);
    EXPECT_EQ(answer.errorCode(), c.code) << c.path << " " << c.body.substr(0, 80);
    EXPECT_NE(answer.status, 200);
    EXPECT_TRUE(answer.body["error"]["message"].is_string());
  }
  EXPECT_EQ(raw(api::kTitleData, "{}", player.ticket, "GET").errorCode(), 1092);

  // Both fields are wrong at once and details must name both, so checking can't stop at the first
  // bad one.
  const auto details = raw(api::kUpdateUserData, R"({"data":{"k":1},"permission":3})", player.ticket);
  EXPECT_TRUE(details.body["error"]["details"].contains("data"));
  EXPECT_TRUE(details.body["error"]["details"].contains("permission"));

  // Reads storage directly to catch a body that was partly applied before its refusal, such as the
  // row with good data but an unknown permission.
  const auto account = db.storage->accountById(player.accountId);
  EXPECT_EQ(account->displayName, "");
  EXPECT_EQ(account->avatarUrl, "");
  EXPECT_TRUE(db.storage->userData(player.accountId, {}, false).empty());
  EXPECT_TRUE(db.storage->statistics(player.accountId).empty());
  EXPECT_TRUE(db.storage->events(std::nullopt, 0, 10).empty());
}

TEST_F(BackendBadInputTest, DisplayNamesInAnyAlphabetFit) {
  const auto player = guest("p");
  // The limit of 25 can't be a byte count: the Russian name has 13 two-byte letters and a space,
  // which is 14 characters but 27 bytes.
  for (const std::string& name : std::vector<std::string>{"Ann", "Zoë Ærøskøbing", "Дмитрий Иванов", "山田太郎",
                                                          "محمد علي", "🂡🂱🃁🃑 Ace", std::string(25, 'x')}) {
    EXPECT_EQ(call(api::kUpdateDisplayName, {{"displayName", name}}, player.ticket).status, 200) << name;
  }
}

TEST_F(BackendBadInputTest, BlankInvisibleAndDirectionOverridingNamesAreRefused) {
  const auto player = guest("p");
  // Covers wide, zero-width and no-break spaces, a filler letter, an accent with no base letter,
  // and marks that change text direction. The last group is refused even when visible letters
  // surround the mark.
  for (const std::string& name :
       std::vector<std::string>{" ", "    ", "\u3000", "\u200B", "\u200B\u200C\u200D\u2060", "\uFEFF", "\u3164",
                                " \u00A0 ", "\u0301", "Ann\u202Egnitsil", "\u202DAnn", "Bo\u2066b\u2069", "\u2067x"}) {
    const auto answer = call(api::kUpdateDisplayName, {{"displayName", name}}, player.ticket);
    EXPECT_EQ(answer.errorCode(), 1058) << json(name).dump();
  }
  EXPECT_EQ(db.storage->accountById(player.accountId)->displayName, "");
  EXPECT_EQ(call(api::kUpdateDisplayName, {{"displayName", "Ann Lee"}}, player.ticket).status, 200)
      << "spaces between visible characters are fine";
}

TEST_F(BackendBadInputTest, NamesAreCountedAndKeptInComposedForm) {
  const auto player = guest("p");
  // The same text is 75 bytes here and 50 bytes composed. Normalising has to come before counting,
  // or the 50 code points would exceed the limit of 25; one more plain e then makes 26 characters
  // and is refused.
  std::string decomposed;
  for (int i = 0; i < 25; ++i) decomposed += "e\u0301";  // 50 code points, 25 characters
  const auto answer = call(api::kUpdateDisplayName, {{"displayName", decomposed}}, player.ticket);
  ASSERT_EQ(answer.status, 200) << answer.body.dump();
  std::string composed;
  for (int i = 0; i < 25; ++i) composed += "\u00E9";
  EXPECT_EQ(answer.data()["displayName"], composed);
  EXPECT_EQ(db.storage->accountById(player.accountId)->displayName, composed);
  EXPECT_EQ(call(api::kUpdateDisplayName, {{"displayName", decomposed + "e"}}, player.ticket).errorCode(), 1058);
}

TEST_F(BackendBadInputTest, AvatarsAreWebAddressesOrAGuestPicture) {
  const auto player = guest("p");
  // Values are stored exactly as sent, upper-case scheme included. The empty string comes last so
  // that it has to overwrite "123", which shows that an avatar can be cleared.
  for (const std::string url :
       {"http://pictures.test/a.png", "https://pictures.test/b?s=200", "HTTPS://X.TEST/c", "0", "7", "123", ""}) {
    EXPECT_EQ(call(api::kUpdateAvatarUrl, {{"imageUrl", url}}, player.ticket).status, 200) << url;
    EXPECT_EQ(db.storage->accountById(player.accountId)->avatarUrl, url);
  }
}

TEST_F(BackendBadInputTest, AnAccountHoldsABoundedNumberOfDataKeys) {
  const auto player = guest("p");
  // Ten batches of ten fill the account with k0 to k99. The 101st key is then refused, while
  // rewriting k5 still works because it adds no key.
  for (int batch = 0; batch < 10; ++batch) {
    json data;
    for (int k = 0; k < 10; ++k) data[numbered("k", batch * 10 + k)] = "v";
    ASSERT_EQ(call(api::kUpdateUserData, {{"data", data}}, player.ticket).status, 200);
  }
  EXPECT_EQ(call(api::kUpdateUserData, {{"data", {{"one-more", "v"}}}}, player.ticket).errorCode(), 1100);
  EXPECT_EQ(call(api::kUpdateUserData, {{"data", {{"k5", "rewritten"}}}}, player.ticket).status, 200);
}

class BackendRateLimitTest : public BackendFixture {
 protected:
  // limits() runs before the base class is constructed, so it has to be static.
  BackendRateLimitTest() : BackendFixture(limits()) {}
  static BackendLimits limits() {
    BackendLimits limits;
    limits.callsPerSecond = 2;
    limits.callBurst = 3;
    return limits;
  }
};

TEST_F(BackendRateLimitTest, ASessionCallingTooFastIsToldToSlowDown) {
  const auto fast = guest("fast");
  const auto calm = guest("calm");
  // The burst of 3 is still whole after signing in, so the login itself isn't charged to the
  // session.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(call(api::kTitleData, json::object(), fast.ticket).status, 200);
  const auto refused = call(api::kTitleData, json::object(), fast.ticket);
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(refused.errorCode(), 1199);
  EXPECT_EQ(call(api::kTitleData, json::object(), calm.ticket).status, 200) << "sessions are separate";
  clock->advance(500);  // one call's worth
  EXPECT_EQ(call(api::kTitleData, json::object(), fast.ticket).status, 200);
  EXPECT_EQ(call(api::kTitleData, json::object(), fast.ticket).status, 429);
}

TEST_F(BackendBadInputTest, ADatabaseOutageAnswersServiceUnavailableAndRecovers) {
  if (server::testing::testEngine() != server::testing::Engine::Postgres) {
    GTEST_SKIP() << "an embedded SQLite file has no server to lose";
  }
  const auto player = guest("p");
  const std::string database = db.url.substr(14, db.url.find('?') - 14);  // postgresql:///NAME?...
  std::string adminUrl = db.url;
  adminUrl.replace(14, database.size(), "postgres");
  // Connects to another database on the same server, since PostgreSQL won't let a session disallow
  // connections to the database it is using.
  storage::PostgresConnection admin(adminUrl);
  auto setAllowed = [&](bool allowed) {
    admin.script("ALTER DATABASE " + database + " ALLOW_CONNECTIONS " + (allowed ? "true" : "false"));
  };
  // Closing the door comes first: ALLOW_CONNECTIONS only stops new connections, and sessions ended
  // before it could simply reconnect.
  setAllowed(false);
  admin.query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = $1 AND pid <> pg_backend_pid()",
              {database});

  const auto down = call(api::kTitleData, json::object(), player.ticket);
  EXPECT_EQ(down.status, 503);
  EXPECT_EQ(down.errorCode(), 1123);
  EXPECT_EQ(call(api::kLoginWithCustomId, {{"customId", "p"}}).errorCode(), 1123);
  EXPECT_FALSE(service->userIdForTicket(player.ticket));

  // Has to run even when a check above fails, which is why those are EXPECT and not ASSERT.
  setAllowed(true);
  EXPECT_EQ(call(api::kTitleData, json::object(), player.ticket).status, 200) << "reconnected";
}

}  // namespace
}  // namespace server::backend
