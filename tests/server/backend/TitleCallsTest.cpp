/*
 * Checks the operator's side and the player's side of the backend against each other. Operator
 * steps run admin commands on the fixture's database, player steps go through `call` with a
 * guest's ticket, and that database is the state they share, so what one side writes the other
 * reads. Commands end with 0 when done, 2 on misuse or an unknown name, and 1 when the database
 * cannot be reached. The last test builds a command set of its own, with the backend's commands
 * and one more, and runs it directly.
 */
#include <CLI/CLI.hpp>

#include <sstream>

#include "server/app/AdminProgram.h"
#include "server/backend/AdminCommand.h"
#include "tests/server/backend/BackendFixture.h"

namespace server::backend {
namespace {

class BackendTitleCallsTest : public BackendFixture {
 protected:
  // Puts the database option in front of the words and returns the exit code. What was printed
  // replaces the content of `printed`, so one string can serve several calls; error text is
  // dropped.
  int admin(std::vector<std::string> args, std::string* printed = nullptr) {
    args.insert(args.begin(), {"--db", db.url});
    std::ostringstream out;
    std::ostringstream err;
    const int code = app::runAdminCommand(args, out, err);
    if (printed) *printed = out.str();
    return code;
  }
};

TEST_F(BackendTitleCallsTest, TheOperatorsTitleDataAndNewsReachThePlayers) {
  const auto player = guest("p");
  ASSERT_EQ(admin({"title-data", "set", "adnetpriority", "2"}), 0);
  ASSERT_EQ(admin({"title-data", "set", "crosspromotiondata", R"({"games":[]})"}), 0);
  ASSERT_EQ(admin({"news", "add", "Welcome", "First news"}), 0);
  // Gives the two items different times, so that the newest one, which a count of 1 must return,
  // is settled.
  clock->advance(1000);
  ASSERT_EQ(admin({"news", "add", "Update", "Second news"}), 0);

  const auto all = call(api::kTitleData, json::object(), player.ticket).data()["data"];
  // Values are plain strings: the JSON stored under crosspromotiondata comes back as text, not as
  // an object.
  EXPECT_EQ(all, json({{"adnetpriority", "2"}, {"crosspromotiondata", R"({"games":[]})"}}));
  // A key that is not set is left out of the answer, with neither an error nor a null in its
  // place.
  const auto some = call(api::kTitleData, {{"keys", {"adnetpriority", "missing"}}}, player.ticket);
  EXPECT_EQ(some.data()["data"], json({{"adnetpriority", "2"}}));

  const auto news = call(api::kTitleNews, {{"count", 1}}, player.ticket).data()["news"];
  ASSERT_EQ(news.size(), 1U);
  EXPECT_EQ(news[0]["title"], "Update");
  EXPECT_EQ(news[0]["body"], "Second news");

  ASSERT_EQ(admin({"title-data", "remove", "adnetpriority"}), 0);
  EXPECT_FALSE(call(api::kTitleData, json::object(), player.ticket).data()["data"].contains("adnetpriority"));
}

TEST_F(BackendTitleCallsTest, AnalyticsEventsAreStoredWithTheirBodyForTheOperator) {
  const auto player = guest("p");
  ASSERT_EQ(call(api::kWriteEvent, {{"eventName", "Login"}, {"body", {{"loginType", "Guest"}}}}, player.ticket).status,
            200);
  ASSERT_EQ(call(api::kWriteEvent, {{"eventName", "RateUs"}, {"body", {{"RateUs", true}}}}, player.ticket).status, 200);
  // An event may come without a body; it is stored all the same and printed with a null one.
  ASSERT_EQ(call(api::kWriteEvent, {{"eventName", "ShareGame"}}, player.ticket).status, 200);

  std::string printed;
  ASSERT_EQ(admin({"events", "--name", "RateUs"}, &printed), 0);
  // One event has this name, so the output is a single line and parses whole.
  const auto line = json::parse(printed);
  EXPECT_EQ(line["eventName"], "RateUs");
  EXPECT_EQ(line["accountId"], player.accountId);
  EXPECT_EQ(line["body"], json({{"RateUs", true}}));
  ASSERT_EQ(admin({"events"}, &printed), 0);
  // Each event takes one line, so three newlines stand for the three events written above.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 3);
  EXPECT_NE(printed.find(R"("body":null)"), std::string::npos);
}

TEST_F(BackendTitleCallsTest, TheOperatorSeesAccountsAndWhatPlayLeftOnThem) {
  const auto ada = guest("ada-device");
  // Makes Bo's account later than Ada's, which gives the list below a definite order.
  clock->advance(10);
  const auto bo = guest("bo-device");
  ASSERT_EQ(call(api::kUpdateDisplayName, {{"displayName", "Ada"}}, ada.ticket).status, 200);
  ASSERT_EQ(call(api::kUpdateUserData, {{"data", {{"gamesWon", "3"}}}}, ada.ticket).status, 200);
  ASSERT_EQ(
      call(api::kUpdateStatistics, {{"statistics", {{{"name", "HighScoreLeaderboard"}, {"value", 3}}}}}, ada.ticket)
          .status,
      200);

  std::string printed;
  ASSERT_EQ(admin({"account", "list"}, &printed), 0);
  std::istringstream lines(printed);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(json::parse(first)["accountId"], bo.accountId) << "newest first";
  EXPECT_EQ(json::parse(second)["accountId"], ada.accountId);
  EXPECT_EQ(printed.find("ada-device"), std::string::npos) << "never the login identifiers";

  ASSERT_EQ(admin({"account", "list", "--name", "Ada"}, &printed), 0);
  EXPECT_EQ(json::parse(printed)["accountId"], ada.accountId);
  ASSERT_EQ(admin({"account", "show", ada.accountId}, &printed), 0);
  const auto shown = json::parse(printed);
  // Ada has made no currency call, so this is still the balance her account started with.
  EXPECT_EQ(shown["virtualCurrency"]["CN"], 1000);
  EXPECT_EQ(shown["userData"]["gamesWon"]["value"], "3");
  EXPECT_EQ(shown["statistics"][0]["name"], "HighScoreLeaderboard");
  EXPECT_EQ(shown["statistics"][0]["value"], 3);
  EXPECT_EQ(admin({"account", "show", "nobody"}), 2);
}

TEST_F(BackendTitleCallsTest, AdminCommandsChangeTheirSettings) {
  const auto player = guest("p");
  ASSERT_EQ(admin({"statistic", "period", "WeeklyLeaderboard", "Day"}), 0);
  ASSERT_EQ(admin({"statistic", "period", "MonthlyWins", "Month"}), 0);
  std::string printed;
  ASSERT_EQ(admin({"statistic", "list"}, &printed), 0);
  // HighScoreLeaderboard is listed without having been set here, so it is there from the start.
  // The lines come in name order, not in the order of the commands, which set the weekly statistic
  // first.
  EXPECT_EQ(printed, "HighScoreLeaderboard Never\nMonthlyWins Month\nWeeklyLeaderboard Day\n");
  EXPECT_EQ(
      call(api::kUpdateStatistics, {{"statistics", {{{"name", "MonthlyWins"}, {"value", 1}}}}}, player.ticket).status,
      200);

  ASSERT_EQ(admin({"currency", "start", "CN", "5000"}), 0);
  // It takes a new guest to see the change, since `player` got its starting balance before the
  // command ran.
  EXPECT_EQ(guest("newcomer").login["payload"]["virtualCurrency"]["CN"], 5000);

  ASSERT_EQ(admin({"social-identity", "Ann Lee", "--picture", "http://p/1"}, &printed), 0);
  const auto ann = json::parse(printed);
  // The friend is named by the id printed for Ann, so her command has to run first.
  ASSERT_EQ(admin({"social-identity", "Bo", "--friend", ann["id"]}, &printed), 0);
  const auto token = social->issueToken(ann["id"], ann["loginCode"]);
  ASSERT_TRUE(token);
  // The friendship was stated only when Bo was made, yet Ann's own verdict counts one friend: the
  // tie holds in both directions.
  const auto verdict = social->verify(*token);
  ASSERT_TRUE(std::holds_alternative<VerifiedSocialUser>(verdict));
  EXPECT_EQ(std::get<VerifiedSocialUser>(verdict).friendIds.size(), 1U);
}

TEST_F(BackendTitleCallsTest, BadAdminUsageChangesNothing) {
  // The empty case still gets the database option from `admin`, so it stands for a missing
  // command. An amount has to be a number to its end: 12abc is refused, not read as 12.
  const std::vector<std::vector<std::string>> misuses = {
      {},
      {"unknown"},
      {"title-data", "set", "only-key"},
      {"statistic", "period", "WeeklyLeaderboard", "Fortnight"},
      {"statistic", "period", "bad name!", "Week"},
      {"currency", "start", "CN", "-5"},
      {"currency", "start", "CN", "12abc"},
      {"events", "--limit"},
      {"social-identity", "Bo", "--friend", "no-such-identity"},
  };
  for (const auto& args : misuses) {
    EXPECT_EQ(admin(args), 2) << ::testing::PrintToString(args);
  }
  // Week and 1000 are the values the refused commands tried to replace.
  EXPECT_EQ(db.storage->statisticDefinitions()[1].resetPeriod, "Week");
  EXPECT_EQ(db.storage->currencies().at("CN"), 1000);
  std::ostringstream out, err;
  // Called directly because `admin` would put the working database in front. The socket directory
  // does not exist, so connecting fails, and code 1 tells that failure from misuse.
  EXPECT_EQ(app::runAdminCommand({"--db", "postgresql:///x?host=/nonexistent&connect_timeout=1", "title-data", "list"},
                                 out, err),
            1);
  EXPECT_FALSE(err.str().empty());
}

// Another part of the server adds a command of its own; it is found by its
// name, reads its words and options wherever the database option stands, and
// runs on the storage named.
TEST_F(BackendTitleCallsTest, ACommandAddedFromOutsideTheBackendRunsWithItsOwnWords) {
  AdminCommands commands;
  addBackendAdminCommands(commands);
  // The function declares the command's words and returns the work to do; the work runs only after
  // parsing has filled them in.
  commands.add("greet", "says hello", "  greet NAME [--times N]          prints NAME's greeting\n",
               [](CLI::App& command) {
                 // The option variables live on the heap because CLI11 keeps references to them
                 // and writes to them after this function has returned. The returned closure
                 // shares ownership, so they also last until the command runs.
                 auto name = std::make_shared<std::string>();
                 auto times = std::make_shared<int>(1);
                 command.add_option("NAME", *name)->required();
                 command.add_option("--times", *times);
                 return AdminCommands::Run([name, times](const AdminContext& context) {
                   // A usage error thrown while running ends like a parsing mistake: code 2, with
                   // the message and the usage on the error stream.
                   if (*name == "nobody") throw AdminUsageError("nobody is not greeted");
                   for (int i = 0; i < *times; ++i)
                     context.out << "hello " << *name << " (" << context.storage->titleData().size() << ")\n";
                 });
               });
  // This single entry is the "(1)" in the greetings, which shows that the command was given the
  // storage of the database named.
  ASSERT_EQ(admin({"title-data", "set", "k", "v"}), 0);

  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out;
    std::string err;  // a part of it
  };
  // Asking for help works without a database option, while a database option without a command is
  // misuse.
  const Case cases[] = {
      {{"--db", db.url, "greet", "Ann", "--times", "2"}, 0, "hello Ann (1)\nhello Ann (1)\n", ""},
      {{"greet", "Bo", "--db", db.url}, 0, "hello Bo (1)\n", ""},
      {{"--db", db.url, "greet"}, 2, "", "NAME"},
      {{"--db", db.url, "greet", "nobody"}, 2, "", "admin: nobody is not greeted\nusage:"},
      {{"--db", db.url, "greet", "Ann", "--loud"}, 2, "", "--loud"},
      {{"help"}, 0, commands.usage(), ""},
      {{"--db", db.url}, 2, "", "usage:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::ostringstream out, err;
    EXPECT_EQ(commands.run(c.args, out, err), c.code);
    // Standard output is compared whole, so a failing command must leave it empty.
    EXPECT_EQ(out.str(), c.out);
    EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
  }
  const std::string usage = commands.usage();
  EXPECT_NE(usage.find("  title-data set KEY VALUE"), std::string::npos);
  EXPECT_NE(usage.find("  greet NAME [--times N]"), std::string::npos);
}

}  // namespace
}  // namespace server::backend
