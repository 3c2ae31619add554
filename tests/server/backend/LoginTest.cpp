#include "server/backend/Secrets.h"
#include "tests/server/backend/BackendFixture.h"

namespace server::backend {
namespace {

using BackendLoginTest = BackendFixture;

TEST_F(BackendLoginTest, CustomIdLoginCreatesOnceThenFindsTheSameAccount) {
  const auto first = guest("device-1");
  EXPECT_TRUE(first.login["newlyCreated"].get<bool>());
  // In hex, at four bits a character, 32 characters make 128 bits.
  EXPECT_GE(first.ticket.size(), 32U) << "at least 128 bits";
  const auto& payload = first.login["payload"];
  // Compared as a whole object: a new account starts with 1000 CN and holds no other currency.
  EXPECT_EQ(payload["virtualCurrency"], json({{"CN", 1000}}));
  EXPECT_EQ(payload["accountInfo"]["accountId"], first.accountId);
  EXPECT_TRUE(payload["accountInfo"]["socialInfo"].is_null());
  EXPECT_EQ(payload["playerProfile"]["displayName"], "");
  EXPECT_EQ(payload["userData"], json::object());
  EXPECT_EQ(payload["statistics"], json::array());

  // The same call, again with createAccount true, must find the account and not make a second one.
  // The ticket is new at each login.
  const auto again = guest("device-1");
  EXPECT_EQ(again.accountId, first.accountId);
  EXPECT_FALSE(again.login["newlyCreated"].get<bool>());
  EXPECT_NE(again.ticket, first.ticket);

  // Sent without the fixture's guest, which always names createAccount.
  const auto missing = call(api::kLoginWithCustomId, {{"customId", "device-2"}});
  EXPECT_EQ(missing.errorCode(), 1001) << "createAccount defaults to false";
}

TEST_F(BackendLoginTest, ThePayloadCarriesEverythingTheGameLoadsAtLogin) {
  const auto player = guest("device-1");
  // Title data belongs to the game and not to a player, so it is put straight into the storage.
  db.storage->setTitleData("relaygameversion", "7");
  ASSERT_EQ(call(api::kUpdateUserData, {{"data", {{"playerXP", "250"}}}}, player.ticket).status, 200);
  ASSERT_EQ(call(api::kUpdateDisplayName, {{"displayName", "Zoë"}}, player.ticket).status, 200);
  ASSERT_EQ(call(api::kUpdateAvatarUrl, {{"imageUrl", "3"}}, player.ticket).status, 200);
  ASSERT_EQ(call(api::kSubtractCurrency, {{"virtualCurrency", "CN"}, {"amount", 100}}, player.ticket).status, 200);
  ASSERT_EQ(
      call(api::kUpdateStatistics, {{"statistics", {{{"name", "HighScoreLeaderboard"}, {"value", 4}}}}}, player.ticket)
          .status,
      200);

  // The payload is copied because the Player returned here is gone after this statement. Logging
  // in again with the same id shows that the changes above were stored with the account.
  const auto payload = guest("device-1").login["payload"];
  // The 1000 a new account starts with, less the 100 subtracted above.
  EXPECT_EQ(payload["virtualCurrency"]["CN"], 900);
  EXPECT_EQ(payload["accountInfo"]["displayName"], "Zoë");
  EXPECT_EQ(payload["playerProfile"]["avatarUrl"], "3");
  EXPECT_EQ(payload["userData"]["playerXP"]["value"], "250");
  EXPECT_EQ(payload["userData"]["playerXP"]["permission"], "Private");
  EXPECT_EQ(payload["titleData"], json({{"relaygameversion", "7"}}));
  ASSERT_EQ(payload["statistics"].size(), 1U);
  EXPECT_EQ(payload["statistics"][0]["name"], "HighScoreLeaderboard");
  EXPECT_EQ(payload["statistics"][0]["value"], 4);
}

TEST_F(BackendLoginTest, TheLoginsInfoRequestChoosesThePartsOfThePayload) {
  guest("device-1");
  // False leaves a part out, and a part that is not named is still sent. ProfileConstraints works
  // one level down, on single fields of the player's profile.
  const json info{{"GetUserVirtualCurrency", false},
                  {"GetTitleData", false},
                  {"GetUserData", true},
                  {"ProfileConstraints", {{"ShowAvatarUrl", false}, {"ShowDisplayName", true}}}};
  const auto login = call(api::kLoginWithCustomId,
                          {{"customId", "device-1"}, {"titleId", "ginrummy"}, {"infoRequestParameters", info}});
  ASSERT_EQ(login.status, 200);
  const auto& payload = login.body["data"]["payload"];
  EXPECT_FALSE(payload.contains("virtualCurrency"));
  EXPECT_FALSE(payload.contains("titleData"));
  EXPECT_TRUE(payload.contains("userData"));
  EXPECT_TRUE(payload.contains("accountInfo")) << "a part not named is sent";
  EXPECT_TRUE(payload["playerProfile"].contains("displayName"));
  EXPECT_FALSE(payload["playerProfile"].contains("avatarUrl"));

  // A number where an object belongs is refused as bad input, not passed over as if it were
  // absent.
  const auto refused = call(api::kLoginWithCustomId, {{"customId", "device-1"}, {"infoRequestParameters", 3}});
  EXPECT_EQ(refused.errorCode(), 1000);
}

TEST_F(BackendLoginTest, SocialLoginIsVerifiedWithTheSocialNetwork) {
  const auto [ann, token] = socialUser("Ann Lee");
  const auto created = call(api::kLoginWithSocial, {{"accessToken", token}, {"createAccount", true}});
  ASSERT_EQ(created.status, 200) << created.body.dump();
  EXPECT_TRUE(created.data()["newlyCreated"].get<bool>());
  EXPECT_EQ(created.data()["payload"]["accountInfo"]["socialInfo"], json({{"id", ann.id}, {"fullName", "Ann Lee"}}));

  // The token can be used again while it is valid, and createAccount is not needed because the
  // account exists by now.
  const auto again = call(api::kLoginWithSocial, {{"accessToken", token}});
  EXPECT_EQ(again.data()["accountId"], created.data()["accountId"]);
  EXPECT_FALSE(again.data()["newlyCreated"].get<bool>());

  // The identity's id can be known to others and is no proof of being that person. It is refused
  // even though the call asks for a new account.
  const auto forged = call(api::kLoginWithSocial, {{"accessToken", ann.id}, {"createAccount", true}});
  EXPECT_EQ(forged.errorCode(), 1013);
  // The same token was accepted above; nothing but the time has changed.
  clock->advance(2 * kDayMillis);  // the social token has expired
  EXPECT_EQ(call(api::kLoginWithSocial, {{"accessToken", token}}).errorCode(), 1013);
}

TEST_F(BackendLoginTest, LinkingAttachesTheSocialIdentityOrExplainsWhyNot) {
  // Three accounts are needed: one by custom id that gets linked to Ann, one that Bo's social
  // login made, and one by custom id that stays without a link.
  const auto [ann, annToken] = socialUser("Ann");
  const auto [bo, boToken] = socialUser("Bo");
  const auto linked = guest("device-ann");
  const auto claimedBySocial = call(api::kLoginWithSocial, {{"accessToken", boToken}, {"createAccount", true}});
  ASSERT_EQ(claimedBySocial.status, 200);
  const auto other = guest("device-other");

  ASSERT_EQ(call(api::kLinkSocial, {{"accessToken", annToken}}, linked.ticket).status, 200);
  const auto viaSocial = call(api::kLoginWithSocial, {{"accessToken", annToken}});
  EXPECT_EQ(viaSocial.data()["accountId"], linked.accountId) << "the same account, now reachable both ways";

  struct Case {
    const char* what;
    std::string ticket;
    std::string token;
    int code;
  };
  // The cases rest on the links made above. In the first the token even belongs to the identity
  // already linked, and linking is still refused.
  const std::vector<Case> cases = {
      {"account already linked", linked.ticket, annToken, 1011},
      {"identity belongs to another account", other.ticket, boToken, 1012},
      {"invalid token", other.ticket, "not-a-token", 1013},
  };
  for (const auto& c : cases) {
    const auto answer = call(api::kLinkSocial, {{"accessToken", c.token}}, c.ticket);
    EXPECT_EQ(answer.errorCode(), c.code) << c.what;
    EXPECT_EQ(answer.status, 400) << c.what;
    EXPECT_FALSE(answer.body["error"]["message"].get<std::string>().empty());
  }
  // The second and third case tried to link this account, so it must still have no social id.
  EXPECT_FALSE(db.storage->accountById(other.accountId)->socialId) << "failed links change nothing";
}

TEST_F(BackendLoginTest, EveryCallButTheLoginsNeedsALiveTicket) {
  const auto player = guest("device-1");
  struct Case {
    const char* what;
    std::string ticket;
  };
  // The fixture sends no ticket header for an empty string, so the first case tests an absent
  // header and the others a wrong value.
  const std::vector<Case> refused = {
      {"missing", ""}, {"wrong", "0123456789abcdef"}, {"the account id", player.accountId}};
  for (const auto& c : refused) {
    const auto answer = call(api::kTitleData, json::object(), c.ticket);
    EXPECT_EQ(answer.status, 401) << c.what;
    EXPECT_EQ(answer.errorCode(), 1089) << c.what;
  }
  EXPECT_EQ(call(api::kTitleData, json::object(), player.ticket).status, 200);
  EXPECT_EQ(service->userIdForTicket(player.ticket), player.accountId);
  EXPECT_FALSE(service->userIdForTicket("wrong"));

  // Login and check are exactly 24 hours apart, so a ticket is already over at the moment its
  // lifetime is reached.
  clock->advance(24LL * 3600 * 1000);  // the ticket's whole lifetime
  EXPECT_EQ(call(api::kTitleData, json::object(), player.ticket).errorCode(), 1089);
  EXPECT_FALSE(service->userIdForTicket(player.ticket));
  EXPECT_EQ(guest("device-1").accountId, player.accountId) << "a new login gives a new ticket";
}

TEST_F(BackendLoginTest, TicketsAndCustomIdsAreNeverStoredInClear) {
  const auto player = guest("device-secret");
  // A stored ticket or id would let whoever reads the database sign in.
  EXPECT_FALSE(db.storage->sessionAccount(player.ticket, 0));
  // The key is a hash of the id with a prefix in front, sha256Hex("custom:b0") for b0 in a test
  // below, so a lookup by the plain id must find nothing.
  EXPECT_FALSE(db.storage->accountByCustomIdHash("device-secret"));
}

TEST_F(BackendLoginTest, LogoutEndsOnlyItsOwnTicket) {
  // Two logins to one account give two tickets that are live side by side, as on two devices.
  const auto first = guest("device-1");
  const auto second = guest("device-1");
  ASSERT_EQ(first.accountId, second.accountId);
  EXPECT_EQ(call(api::kLogout, json::object(), first.ticket).status, 200);
  EXPECT_EQ(call(api::kTitleData, json::object(), first.ticket).errorCode(), 1089);
  EXPECT_FALSE(service->userIdForTicket(first.ticket));
  // A ticket that has been logged out is treated like an unknown one, also by the logout call
  // itself.
  EXPECT_EQ(call(api::kLogout, json::object(), first.ticket).errorCode(), 1089);
  EXPECT_EQ(call(api::kTitleData, json::object(), second.ticket).status, 200);
}

// Runs the service with limits so small that a few calls reach them. The bursts say how many calls
// may come at once, the rates how fast that allowance returns.
class BackendAddressLimitTest : public BackendFixture {
 protected:
  BackendAddressLimitTest() : BackendFixture(limits()) {}
  // Static because it is called to build the argument for the base class, before the object itself
  // exists.
  static BackendLimits limits() {
    BackendLimits limits;
    limits.loginsPerSecond = 1;
    limits.loginBurst = 4;
    // One new account every ten seconds, once the burst of two is used up.
    limits.registrationsPerSecond = 0.1;
    limits.registrationBurst = 2;
    limits.badTicketsPerSecond = 1;
    limits.badTicketBurst = 2;
    limits.maxLiveTicketsPerAccount = 3;
    return limits;
  }
  // The address stays set after the call, so later calls through the fixture come from it too
  // until it is changed.
  Answer loginFrom(const std::string& address, const std::string& customId, bool create = true) {
    remoteAddress = address;
    return call(api::kLoginWithCustomId, {{"customId", customId}, {"createAccount", create}});
  }
};

TEST_F(BackendAddressLimitTest, AFloodOfLoginsFromOneAddressIsRefusedWhileAnotherIsServed) {
  // Uses up both registrations and two of the four logins. The port differs from call to call
  // below, yet the calls share one allowance, so the address is counted without its port.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(loginFrom("198.51.100.1:1000", numbered("a", i)).status, 200);
  EXPECT_EQ(loginFrom("198.51.100.1:1001", "a2").errorCode(), 1199) << "a third new account from the address";
  // The refused registration counted as the third login, which makes this the fourth and last of
  // the burst.
  EXPECT_EQ(loginFrom("198.51.100.1:1002", "a0", false).status, 200) << "its existing accounts still log in";
  EXPECT_EQ(loginFrom("198.51.100.1:1003", "a1", false).errorCode(), 1199) << "the fifth login within a moment";
  EXPECT_EQ(loginFrom("203.0.113.9:2000", "b0").status, 200) << "another address is served";
  EXPECT_TRUE(db.storage->accountByCustomIdHash(sha256Hex("custom:b0")));
  EXPECT_FALSE(db.storage->accountByCustomIdHash(sha256Hex("custom:a2")));
  // Ten seconds at 0.1 a second give back exactly one registration, which is what a2 needs.
  clock->advance(10'000);
  EXPECT_EQ(loginFrom("198.51.100.1:1004", "a2").status, 200) << "the rate refills";
}

TEST_F(BackendAddressLimitTest, GuessingTicketsFromOneAddressIsRefusedBeforeTheLookup) {
  // The ticket is fetched from another address, so that it is valid while the guessing address is
  // shut out.
  const auto answer = loginFrom("203.0.113.9:2000", "player");
  ASSERT_EQ(answer.status, 200);
  const std::string ticket = answer.data()["sessionTicket"];
  remoteAddress = "198.51.100.1:1000";
  for (int i = 0; i < 2; ++i) EXPECT_EQ(call(api::kTitleData, json::object(), numbered("guess", i)).errorCode(), 1089);
  EXPECT_EQ(call(api::kTitleData, json::object(), "guess-2").errorCode(), 1199);
  EXPECT_EQ(call(api::kTitleData, json::object(), ticket).errorCode(), 1199) << "the address is refused, not the guess";
  remoteAddress = "203.0.113.9:2001";
  EXPECT_EQ(call(api::kTitleData, json::object(), ticket).status, 200) << "another address is served";
  // One second gives back one bad ticket. Both calls below pass on it, which they could not if a
  // good call used it up.
  clock->advance(1000);
  remoteAddress = "198.51.100.1:1001";
  EXPECT_EQ(call(api::kTitleData, json::object(), ticket).status, 200) << "good calls spend nothing";
  EXPECT_EQ(call(api::kTitleData, json::object(), ticket).status, 200);
}

TEST_F(BackendAddressLimitTest, APlayersLiveTicketsAreCapped) {
  std::vector<std::string> tickets;
  for (int i = 0; i < 4; ++i) {
    // The pause gives each ticket its own expiry time, so it is clear which one is the oldest when
    // the fourth login goes over the cap of three.
    clock->advance(1000);  // later logins expire later
    const auto answer = loginFrom("203.0.113.9:2000", "player");
    ASSERT_EQ(answer.status, 200);
    tickets.push_back(answer.data()["sessionTicket"]);
  }
  EXPECT_FALSE(service->userIdForTicket(tickets[0])) << "the oldest ended";
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(service->userIdForTicket(tickets[i])) << i;
}

}  // namespace
}  // namespace server::backend
