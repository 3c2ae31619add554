/*
 * Checks the calls a signed-in player makes: own data, coins, statistics, leaderboards and
 * friends. Each test logs in through the fixture and sends JSON bodies with the ticket, then
 * compares the error code, the answer or what the storage holds. Steps build on one another,
 * because accepted calls change the account and refused ones must leave it as it was. Where a test
 * walks through a table of cases, the order of the rows therefore matters.
 */
#include "tests/server/backend/BackendFixture.h"

namespace server::backend {
namespace {

using BackendPlayerCallsTest = BackendFixture;

TEST_F(BackendPlayerCallsTest, ThePlainlyImpossibleIsRefused) {
  const auto player = guest("device-1");
  // Wraps one name and value in the list that the statistics call expects.
  auto stat = [](const char* name, std::int64_t value) {
    return json{{"statistics", {{{"name", name}, {"value", value}}}}};
  };
  // Stored first so that the table has something to compare with: 6 goes up from 5, a second 6 is
  // equal, and 4 goes down.
  ASSERT_EQ(call(api::kUpdateStatistics, stat("HighScoreLeaderboard", 5), player.ticket).status, 200);
  struct Case {
    const char* what;
    std::string_view path;
    json body;
    int code;  // 0: accepted
  } cases[] = {
      {"a counter of digits", api::kUpdateUserData, {{"data", {{"gamesWon", "12"}}}}, 0},
      {"a negative counter", api::kUpdateUserData, {{"data", {{"playerXP", "-5"}}}}, 1000},
      {"a counter that is no number", api::kUpdateUserData, {{"data", {{"gamesPlayed", "many"}}}}, 1000},
      {"a counter past 32 bits", api::kUpdateUserData, {{"data", {{"gamesWon", "99999999999"}}}}, 1000},
      {"other data is free text", api::kUpdateUserData, {{"data", {{"adsRemoved", "false"}}}}, 0},
      {"a game's pot at the largest stake", api::kAddCurrency, {{"virtualCurrency", "CN"}, {"amount", 10000}}, 0},
      {"more than any game pays", api::kAddCurrency, {{"virtualCurrency", "CN"}, {"amount", 10001}}, 1000},
      {"a large loss is no gain", api::kSubtractCurrency, {{"virtualCurrency", "CN"}, {"amount", 10001}}, 0},
      {"a statistic that counts up", api::kUpdateStatistics, stat("HighScoreLeaderboard", 6), 0},
      {"the same value again", api::kUpdateStatistics, stat("HighScoreLeaderboard", 6), 0},
      {"a statistic that goes down", api::kUpdateStatistics, stat("HighScoreLeaderboard", 4), 1000},
      {"a negative statistic", api::kUpdateStatistics, stat("WeeklyLeaderboard", -1), 1000},
  };
  // All rows work on the same account. Its coins go from 1000 to 11000 with the pot of 10000, the
  // refused 10001 changes nothing, and the loss of 10001 leaves 999.
  for (const Case& c : cases) {
    const auto answer = call(c.path, c.body, player.ticket);
    // An answer without an error has code 0, so accepted and refused rows go through the same
    // check.
    EXPECT_EQ(answer.errorCode(), c.code) << c.what << ": " << answer.body.dump();
  }
  // The value 12 came from the first row. The later row with a number past 32 bits was refused and
  // must not have replaced it.
  EXPECT_EQ(db.storage->userData(player.accountId, {"gamesWon"}, false)["gamesWon"].value, "12");
}

TEST_F(BackendPlayerCallsTest, OtherPlayersReadOnlyPublicData) {
  const auto owner = guest("owner");
  const auto stranger = guest("stranger");
  // No permission is named here, so both values are private, while the next call marks its value
  // as public.
  ASSERT_EQ(call(api::kUpdateUserData, {{"data", {{"playerXP", "10"}, {"gamesWon", "2"}}}}, owner.ticket).status, 200);
  ASSERT_EQ(
      call(api::kUpdateUserData, {{"data", {{"facebookID", "fb-9"}}}, {"permission", "Public"}}, owner.ticket).status,
      200);

  // Owners see their private values as well: two private and one public make three.
  const auto own = call(api::kGetUserData, json::object(), owner.ticket);
  EXPECT_EQ(own.data()["data"].size(), 3U);
  const auto seen = call(api::kGetUserData, {{"accountId", owner.accountId}}, stranger.ticket);
  ASSERT_EQ(seen.data()["data"].size(), 1U);
  EXPECT_EQ(seen.data()["data"]["facebookID"]["value"], "fb-9");
  // Asking for a private key by name does not reveal it; it is just missing from the answer,
  // without an error.
  const auto asked = call(api::kGetUserData, {{"accountId", owner.accountId}, {"keys", {"playerXP"}}}, stranger.ticket);
  EXPECT_TRUE(asked.data()["data"].empty());
  EXPECT_EQ(call(api::kGetUserData, {{"accountId", "nobody"}}, stranger.ticket).errorCode(), 1001);

  // Public account information never includes the login identifiers.
  const auto info = call(api::kAccountInfo, {{"accountId", owner.accountId}}, stranger.ticket);
  EXPECT_EQ(info.data()["accountInfo"]["accountId"], owner.accountId);
  // The account was made with the custom id "owner", so that word must not turn up anywhere in the
  // body, whichever field might carry it.
  EXPECT_EQ(info.body.dump().find("owner"), std::string::npos);
}

TEST_F(BackendPlayerCallsTest, CoinsFollowTheGamesOwnBounds) {
  const auto player = guest("p");
  struct Case {
    std::string_view path;
    // Kept as JSON so that a row can send a fraction or a string where a whole number belongs.
    json amount;
    int code;  // 0: accepted
    long balance;
  };
  // The rows run on one balance that starts at 1000: plus 50 is 1050, minus 300 is 750, and minus
  // 5000 stops at 0. The five refused rows leave it there, and the last one adds 200.
  const std::vector<Case> cases = {
      {api::kAddCurrency, 50, 0, 1050},       {api::kSubtractCurrency, 300, 0, 750},
      {api::kSubtractCurrency, 5000, 0, 0},  // more than the balance leaves 0
      {api::kAddCurrency, -10, 1000, 0},     // negative amounts are refused
      {api::kSubtractCurrency, -10, 1000, 0}, {api::kAddCurrency, 2.5, 1000, 0},
      {api::kAddCurrency, "10", 1000, 0},     {api::kAddCurrency, 4'000'000'000LL, 1000, 0},
      {api::kAddCurrency, 200, 0, 200},
  };
  for (const auto& c : cases) {
    const auto answer = call(c.path, {{"virtualCurrency", "CN"}, {"amount", c.amount}}, player.ticket);
    EXPECT_EQ(answer.errorCode(), c.code) << c.path << " " << c.amount;
    // A refused call is not asked for its balance, since data() throws when the answer has no
    // data.
    if (c.code == 0) {
      EXPECT_EQ(answer.data()["balance"], c.balance) << c.path << " " << c.amount;
    }
  }
  // The storage must agree with the last balance the service reported.
  EXPECT_EQ(db.storage->balances(player.accountId).at("CN"), 200);
  EXPECT_EQ(call(api::kAddCurrency, {{"virtualCurrency", "GOLD"}, {"amount", 1}}, player.ticket).errorCode(), 1102);
}

TEST_F(BackendPlayerCallsTest, LeaderboardsRankFromTheTopAndAroundThePlayer) {
  std::vector<Player> players;
  // Player i scores 10 times i, so the order is turned round: player 5 leads with 50 at position
  // 0, and player i stands at position 5 - i.
  for (int i = 0; i < 6; ++i) {
    players.push_back(guest(numbered("p", i)));
    call(api::kUpdateDisplayName, {{"displayName", numbered("Player ", i)}}, players[i].ticket);
    call(api::kUpdateAvatarUrl, {{"imageUrl", std::to_string(i)}}, players[i].ticket);
    call(api::kUpdateStatistics, {{"statistics", {{{"name", "HighScoreLeaderboard"}, {"value", i * 10}}}}},
         players[i].ticket);
  }
  const auto top = call(api::kLeaderboardTop, {{"statisticName", "HighScoreLeaderboard"}, {"maxResultsCount", 3}},
                        players[0].ticket);
  const auto& entries = top.data()["entries"];
  ASSERT_EQ(entries.size(), 3U);
  // Positions count from 0. The whole entry is compared, so an extra field would fail the test as
  // well.
  EXPECT_EQ(entries[0], json({{"position", 0},
                              {"accountId", players[5].accountId},
                              {"displayName", "Player 5"},
                              {"avatarUrl", "5"},
                              {"statValue", 50}}));
  EXPECT_EQ(entries[2]["statValue"], 30);

  // Six players fill positions 0 to 5, so a page from position 4 holds two, with player 0 at the
  // end.
  const auto page =
      call(api::kLeaderboardTop, {{"statisticName", "HighScoreLeaderboard"}, {"startPosition", 4}}, players[0].ticket);
  ASSERT_EQ(page.data()["entries"].size(), 2U);
  EXPECT_EQ(page.data()["entries"][1]["accountId"], players[0].accountId);

  // With room for one entry the player alone is shown. Player 2 has 20 and comes after 50, 40 and
  // 30, hence position 3.
  const auto mine = call(api::kLeaderboardAround, {{"statisticName", "HighScoreLeaderboard"}, {"maxResultsCount", 1}},
                         players[2].ticket);
  ASSERT_EQ(mine.data()["entries"].size(), 1U);
  EXPECT_EQ(mine.data()["entries"][0]["position"], 3);
  // There is no one below the last player, so the window moves up to fill its three places.
  const auto around = call(api::kLeaderboardAround, {{"statisticName", "HighScoreLeaderboard"}, {"maxResultsCount", 3}},
                           players[0].ticket);
  ASSERT_EQ(around.data()["entries"].size(), 3U) << "the last player sees the two above";
  EXPECT_EQ(around.data()["entries"][2]["accountId"], players[0].accountId);

  // This player has never sent a score, yet is shown with 0 behind the six who have, at position
  // 6.
  const auto newcomer = guest("new");
  const auto unranked = call(api::kLeaderboardAround,
                             {{"statisticName", "HighScoreLeaderboard"}, {"maxResultsCount", 2}}, newcomer.ticket);
  ASSERT_EQ(unranked.data()["entries"].size(), 2U);
  EXPECT_EQ(unranked.data()["entries"][1]["position"], 6);
  EXPECT_EQ(unranked.data()["entries"][1]["statValue"], 0);

  EXPECT_EQ(call(api::kLeaderboardTop, {{"statisticName", "Nope"}}, newcomer.ticket).errorCode(), 1101);
  // One above what is accepted is refused outright, not cut down to a full page.
  EXPECT_EQ(
      call(api::kLeaderboardTop, {{"statisticName", "HighScoreLeaderboard"}, {"maxResultsCount", 101}}, newcomer.ticket)
          .errorCode(),
      1000);
}

TEST_F(BackendPlayerCallsTest, TheWeeklyLeaderboardStartsAgainEachMondayAndTheAllTimeOneNever) {
  // Six days and 23 hours after a Monday at midnight. The clock is set before the login because a
  // ticket lasts 24 hours and has to outlive the step to Monday below.
  clock->set(kMonday + 6 * kDayMillis + 23 * 3600 * 1000);  // Sunday 23:00
  const auto player = guest("p");
  const json both = {
      {"statistics",
       {{{"name", "HighScoreLeaderboard"}, {"value", 3}}, {{"name", "WeeklyLeaderboard"}, {"value", 3}}}}};
  ASSERT_EQ(call(api::kUpdateStatistics, both, player.ticket).status, 200);
  auto size = [&](const char* name) {
    return call(api::kLeaderboardTop, {{"statisticName", name}}, player.ticket).data()["entries"].size();
  };
  EXPECT_EQ(size("WeeklyLeaderboard"), 1U);

  // One hour later, at the very start of the new week, the old value no longer counts. The
  // boundary itself belongs to the new week.
  clock->set(kMonday + 7 * kDayMillis);  // Monday 00:00
  EXPECT_EQ(size("WeeklyLeaderboard"), 0U);
  EXPECT_EQ(size("HighScoreLeaderboard"), 1U);
  const auto stats = call(api::kGetStatistics, json::object(), player.ticket).data()["statistics"];
  ASSERT_EQ(stats.size(), 1U) << "last week's value is gone from the player's statistics too";
  EXPECT_EQ(stats[0]["name"], "HighScoreLeaderboard");

  // The operator's reset period takes effect on the next read.
  db.storage->setStatisticDefinition({"HighScoreLeaderboard", "Day"});
  // The score was sent on Sunday and it is now Monday, so under a daily period it is out of date
  // at once.
  EXPECT_EQ(size("HighScoreLeaderboard"), 0U);
}

TEST_F(BackendPlayerCallsTest, FriendsAreAddedAndSocialFriendsWhoPlayAppear) {
  const auto [ann, annToken] = socialUser("Ann");
  // Bo's friends on the social network include Ann, which is what brings her into his list below
  // without being added.
  const auto [bo, boToken] = socialUser("Bo", {ann.id});
  const auto [cy, cyToken] = socialUser("Cy", {bo.id});  // never plays
  const auto annLogin = call(api::kLoginWithSocial, {{"accessToken", annToken}, {"createAccount", true}});
  const auto boLogin = call(api::kLoginWithSocial, {{"accessToken", boToken}, {"createAccount", true}});
  const std::string boTicket = boLogin.data()["sessionTicket"];
  const auto dee = guest("dee");

  EXPECT_EQ(call(api::kAddFriend, {{"friendAccountId", dee.accountId}}, boTicket).status, 200);
  // The three refusals have codes of their own: a friend added twice, an account that does not
  // exist, and the player himself.
  EXPECT_EQ(call(api::kAddFriend, {{"friendAccountId", dee.accountId}}, boTicket).errorCode(), 1183);
  EXPECT_EQ(call(api::kAddFriend, {{"friendAccountId", "nobody"}}, boTicket).errorCode(), 1001);
  EXPECT_EQ(call(api::kAddFriend, {{"friendAccountId", boLogin.data()["accountId"]}}, boTicket).errorCode(), 1000);

  const auto list = call(api::kFriendsList, json::object(), boTicket).data()["friends"];
  // Dee was added by hand and comes first, Ann comes through the social network. Cy has no account
  // here and so does not appear.
  ASSERT_EQ(list.size(), 2U);
  EXPECT_EQ(list[0]["accountId"], dee.accountId);
  EXPECT_FALSE(list[0]["viaSocial"].get<bool>());
  EXPECT_EQ(list[1]["accountId"], annLogin.data()["accountId"]);
  EXPECT_EQ(list[1]["socialId"], ann.id);
  EXPECT_TRUE(list[1]["viaSocial"].get<bool>());
  // Without the social friends just Dee is left.
  EXPECT_EQ(call(api::kFriendsList, {{"includeSocialFriends", false}}, boTicket).data()["friends"].size(), 1U);
}

}  // namespace
}  // namespace server::backend
