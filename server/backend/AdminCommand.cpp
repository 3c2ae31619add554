/*
 * Reads the operator's command line with CLI11, runs the one command it names against the storage
 * and turns the outcome into an exit code. Control passes through three stages: each command's
 * declaring function binds its words to strings on the heap, the parser fills those strings, and
 * the function object the declaration returned reads them. Those strings are shared between the
 * option and the function object, so they outlive the declaring call. The storage is opened only
 * after the words have parsed and help has been ruled out. Results go to one stream, errors and
 * their usage text to the other.
 */
#include "server/backend/AdminCommand.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>

#include "server/backend/BackendOptions.h"
#include "server/backend/ResetPeriod.h"
#include "server/backend/TextRules.h"
#include "server/storage/OpenStorage.h"
#include "server/storage/StorageError.h"

namespace server::backend {

using nlohmann::json;

namespace {

// The whole text has to be consumed: for "12x" stoll stops after 2 of 3 characters, so the value
// is dropped and the error at the end is thrown. Empty text and numbers beyond 64 bits make stoll
// throw, and the empty handler leads to the same error. `what` names the word in the message.
std::int64_t toNumber(const std::string& text, const std::string& what) {
  try {
    std::size_t used = 0;
    const auto value = std::stoll(text, &used);
    if (used == text.size()) return value;
  } catch (const std::exception&) {
  }
  throw AdminUsageError(what + " must be a whole number, not \"" + text + "\"");
}

// A command whose second word picks what it does ("title-data set ...").
class Verbs {
 public:
  // `needs` completes the message "<command> needs ..." for a command given without a verb, so it
  // has to list the verbs added below it.
  Verbs(CLI::App& command, std::string needs) : mCommand(command), mNeeds(std::move(needs)) {}

  // Returns the new subcommand so that the caller can declare the verb's own words on it.
  CLI::App& add(const std::string& verb, AdminCommands::Run run) {
    CLI::App* sub = mCommand.add_subcommand(verb);
    mRuns[sub] = std::move(run);
    return *sub;
  }

  // Gives up the collected runs, so it comes last, after every add(). Which verb was named is not
  // known yet at this point; the returned function looks for it when it is called, after parsing.
  // It keeps a plain pointer to the command, so the CLI::App has to be alive then, as it is inside
  // AdminCommands::run.
  AdminCommands::Run chosen() && {
    return [command = &mCommand, runs = std::move(mRuns), needs = std::move(mNeeds)](const AdminContext& context) {
      for (const auto& [sub, run] : runs) {
        if (sub->parsed()) return run(context);
      }
      // Reached when the command stood alone, as in "admin news": the parser accepts that because
      // no verb is declared as required.
      throw AdminUsageError(command->get_name() + " needs " + needs);
    };
  }

 private:
  CLI::App& mCommand;
  std::string mNeeds;
  // Keyed by the address of the subcommand, which CLI11 owns and keeps in place for as long as its
  // parent exists.
  std::map<const CLI::App*, AdminCommands::Run> mRuns;
};

// The KEY of set and the KEY of remove fill the same string, which both functions share.
AdminCommands::Run titleData(CLI::App& command) {
  auto key = std::make_shared<std::string>();
  auto value = std::make_shared<std::string>();
  Verbs verbs(command, "set, remove or list");
  CLI::App& set = verbs.add("set", [key, value](const AdminContext& context) {
    // required() only makes sure that a word was given, and "" is a word, so emptiness is checked
    // here.
    if (key->empty()) throw AdminUsageError("a title data key must not be empty");
    context.storage->setTitleData(*key, *value);
  });
  set.add_option("KEY", *key)->required();
  set.add_option("VALUE", *value)->required();
  // Removal is the same storage call as set, with nullopt in place of the value.
  verbs.add("remove", [key](const AdminContext& context) { context.storage->setTitleData(*key, std::nullopt); })
      .add_option("KEY", *key)
      ->required();
  verbs.add("list",
            [](const AdminContext& context) { context.out << json(context.storage->titleData()).dump(2) << "\n"; });
  return std::move(verbs).chosen();
}

// A title and body for add, an optional count for list. The item's time is the clock's at the
// moment the command runs.
AdminCommands::Run news(CLI::App& command) {
  auto title = std::make_shared<std::string>();
  auto body = std::make_shared<std::string>();
  auto count = std::make_shared<std::optional<std::string>>();
  Verbs verbs(command, "add or list");
  CLI::App& add = verbs.add("add", [title, body](const AdminContext& context) {
    context.storage->addNews(*title, *body, context.clock->nowMillis());
  });
  add.add_option("TITLE", *title)->required();
  add.add_option("BODY", *body)->required();
  verbs
      .add("list",
           [count](const AdminContext& context) {
             // The first star reaches the optional behind the shared pointer, the second the text
             // inside it. Without COUNT the newest 10 are asked for. The text becomes a number
             // only here, so a bad one is reported as an AdminUsageError.
             const auto newest = *count ? toNumber(**count, "COUNT") : 10;
             for (const auto& item : context.storage->latestNews(newest)) {
               // dump() without an indent keeps each item on one line, as line breaks inside the
               // body are escaped.
               context.out << json{{"newsId", item.id},
                                   {"timestamp", item.created},
                                   {"title", item.title},
                                   {"body", item.body}}
                                  .dump()
                           << "\n";
             }
           })
      .add_option("COUNT", *count);
  return std::move(verbs).chosen();
}

// The period decides how a statistic's version is worked out when players write or read it, so
// changing it also changes which stored values count as current.
AdminCommands::Run statistic(CLI::App& command) {
  auto name = std::make_shared<std::string>();
  auto period = std::make_shared<std::string>();
  Verbs verbs(command, "period or list");
  CLI::App& set = verbs.add("period", [name, period](const AdminContext& context) {
    if (!isValidKey(*name, 64)) throw AdminUsageError("a statistic name is 1 to 64 of A-Z a-z 0-9 _ . -");
    const auto parsed = parseResetPeriod(*period);
    if (!parsed) throw AdminUsageError("the period is one of Never, Hour, Day, Week, Month");
    // What is stored is the name of the parsed period, not the word as typed, so that
    // parseResetPeriod can read it back when the service works out versions.
    context.storage->setStatisticDefinition({*name, std::string(resetPeriodName(*parsed))});
  });
  set.add_option("NAME", *name)->required();
  set.add_option("PERIOD", *period)->required();
  verbs.add("list", [](const AdminContext& context) {
    for (const auto& definition : context.storage->statisticDefinitions()) {
      context.out << definition.name << " " << definition.resetPeriod << "\n";
    }
  });
  return std::move(verbs).chosen();
}

// AMOUNT passes two checks: toNumber accepts any 64-bit number, then the range keeps it within a
// signed 32-bit value. So 3000000000 is a whole number and still refused.
AdminCommands::Run currency(CLI::App& command) {
  auto code = std::make_shared<std::string>();
  auto amount = std::make_shared<std::string>();
  Verbs verbs(command, "start");
  CLI::App& start = verbs.add("start", [code, amount](const AdminContext& context) {
    if (!isValidKey(*code, 16)) throw AdminUsageError("a currency code is 1 to 16 of A-Z a-z 0-9 _ . -");
    const auto value = toNumber(*amount, "AMOUNT");
    if (value < 0 || value > 2147483647) throw AdminUsageError("AMOUNT must be 0 to 2147483647");
    context.storage->setCurrency(*code, value);
  });
  start.add_option("CODE", *code)->required();
  start.add_option("AMOUNT", *amount)->required();
  return std::move(verbs).chosen();
}

// Has no verbs, so the options sit on the command itself and the function is returned without
// Verbs. The defaults are texts because they take the same way through toNumber as typed values.
AdminCommands::Run events(CLI::App& command) {
  auto name = std::make_shared<std::optional<std::string>>();
  auto after = std::make_shared<std::string>("0");
  auto limit = std::make_shared<std::string>("1000");
  // Left out, the name stays an empty optional and is handed to the storage like that, which
  // differs from an empty name.
  command.add_option("--name", *name)->type_name("NAME");
  command.add_option("--after", *after)->type_name("ID");
  command.add_option("--limit", *limit)->type_name("N");
  return [name, after, limit](const AdminContext& context) {
    const auto events = context.storage->events(*name, toNumber(*after, "--after"), toNumber(*limit, "--limit"));
    for (const auto& event : events) {
      // The body is stored as text and parsed here so that it prints as nested JSON, not as one
      // escaped string.
      context.out << json{{"id", event.id},
                          {"accountId", event.accountId},
                          {"eventName", event.name},
                          {"body", json::parse(event.body, nullptr, false)},
                          {"timestamp", event.created}}
                         .dump()
                  << "\n";
    }
  };
}

// Shared by list and show, so both print the same account fields. "guest" comes from hasCustomId
// alone, without a look at socialId, and an account with no social id gets an explicit null.
json accountJson(const storage::Account& account) {
  return {{"accountId", account.id},
          {"displayName", account.displayName},
          {"avatarUrl", account.avatarUrl},
          {"guest", account.hasCustomId},
          {"socialId", account.socialId ? json(*account.socialId) : json(nullptr)},
          {"created", account.created}};
}

// The operator's view of accounts: whom the game made, and what play left
// on them (coins, statistics, player data).
AdminCommands::Run account(CLI::App& command) {
  auto name = std::make_shared<std::optional<std::string>>();
  auto limit = std::make_shared<std::string>("100");
  auto id = std::make_shared<std::string>();
  Verbs verbs(command, "list or show");
  CLI::App& list = verbs.add("list", [name, limit](const AdminContext& context) {
    for (const auto& found : context.storage->accounts(*name, toNumber(*limit, "--limit")))
      context.out << accountJson(found).dump() << "\n";
  });
  list.add_option("--name", *name)->type_name("NAME");
  list.add_option("--limit", *limit)->type_name("N");
  // Builds on the fields of accountJson and adds what is stored under the account's id. An unknown
  // id counts as a usage error, exit code 2.
  CLI::App& show = verbs.add("show", [id](const AdminContext& context) {
    const auto found = context.storage->accountById(*id);
    if (!found) throw AdminUsageError("no account " + *id);
    json shown = accountJson(*found);
    shown["virtualCurrency"] = context.storage->balances(found->id);
    // Starting from array() and, below, object() makes an account without entries print [] and {}
    // where a bare json would print null.
    json statistics = json::array();
    // These are the stored rows with their versions. BackendService::currentStatistics filters by
    // version and this does not, so values from an earlier period can show up here.
    for (const auto& value : context.storage->statistics(found->id))
      statistics.push_back({{"name", value.name}, {"value", value.value}, {"version", value.version}});
    shown["statistics"] = statistics;
    json data = json::object();
    for (const auto& [key, record] : context.storage->userData(found->id, {}, false))
      data[key] = {{"value", record.value}, {"permission", record.isPublic ? "Public" : "Private"}};
    shown["userData"] = data;
    context.out << shown.dump(2) << "\n";
  });
  show.add_option("ACCOUNT_ID", *id)->required();
  return std::move(verbs).chosen();
}

constexpr const char* kUsageHead = "usage: ginrummy-server admin [--db URL] [--data-dir DIR] COMMAND\ncommands:\n";

}  // namespace

// Only stores the command; `declare` is called anew by each run(), which gives every run its own
// option strings. The order of adding is the order in the usage text.
void AdminCommands::add(std::string name, std::string description, std::string usage, Declare declare) {
  mCommands.push_back({std::move(name), std::move(description), std::move(usage), std::move(declare)});
}

std::string AdminCommands::usage() const {
  std::string text = kUsageHead;
  for (const Command& command : mCommands) text += command.usage;
  return text;
}

// The app's settings come before the subcommands because CLI11 copies the parent's help flag,
// fallthrough and option defaults into a subcommand when it is created.
int AdminCommands::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) const {
  BackendOptions where;
  bool help = false;
  CLI::App app("the operator's commands", "admin");
  // Called without a name this removes CLI11's own help flag, which makes room for the plain
  // --help flag below and the usage text kept here.
  app.set_help_flag();
  app.fallthrough();  // --db and --data-dir may come after the command too
  // An option given twice takes its last value: "--limit 5 --limit 9" means 9.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // A CLI11 check returns the error text, and an empty text means the value is fine. An empty --db
  // is thus refused and not mistaken for one that was left out.
  const auto notEmpty = [](const std::string& value) { return value.empty() ? "must not be empty" : ""; };
  app.add_option("--db", where.databaseUrl)->type_name("URL")->check(notEmpty);
  app.add_option("--data-dir", where.dataDir)->type_name("DIR")->check(notEmpty);
  app.add_flag("--dev-social", where.devSocial)->group("");  // accepted for the program's sake; no command uses it
  app.add_flag("--help", help);
  CLI::App* helpCommand = app.add_subcommand("help");
  std::map<const CLI::App*, Run> runs;
  for (const Command& command : mCommands) {
    CLI::App* sub = app.add_subcommand(command.name, command.description);
    runs[sub] = command.declare(*sub);
  }

  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 reads from the back
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    err << "admin: " << error.what() << "\n" << usage();
    return 2;
  }
  // Help wins over a command that was also named: "news list --help" prints the usage and runs
  // nothing.
  if (help || helpCommand->parsed()) {
    out << usage();
    return 0;
  }
  const auto chosen = std::find_if(runs.begin(), runs.end(), [](const auto& entry) { return entry.first->parsed(); });
  // Options alone, as in "--db URL" with no command, parse without error and end here.
  if (chosen == runs.end()) {
    err << usage();
    return 2;
  }
  try {
    // Errors a command finds in its own words, such as a bad COUNT, are thrown after this line,
    // when the storage is already open.
    const AdminContext context{storage::openStorage(resolvedDatabaseUrl(where)), std::make_shared<SystemClock>(), out};
    chosen->second(context);
    return 0;
  } catch (const AdminUsageError& error) {
    err << "admin: " << error.what() << "\n" << usage();
    return 2;
  } catch (const storage::StorageError& error) {
    // No usage text here, since the words were fine and the storage was not.
    err << "admin: storage failed: " << error.what() << "\n";
    return 1;
  }
}

// The usage lines are written by hand and are not derived from the declarations, so a verb or
// option added to a declaring function needs its line here as well.
void addBackendAdminCommands(AdminCommands& commands) {
  commands.add("title-data", "title data values",
               "  title-data set KEY VALUE        set a title data value\n"
               "  title-data remove KEY           remove a title data value\n"
               "  title-data list                 print all title data\n",
               titleData);
  commands.add("news", "news items",
               "  news add TITLE BODY             publish a news item\n"
               "  news list [COUNT]               print the newest news items\n",
               news);
  commands.add("statistic", "statistics and their reset periods",
               "  statistic period NAME PERIOD    set a statistic's reset period\n"
               "                                  (Never, Hour, Day, Week, Month); defines it when new\n"
               "  statistic list                  print the statistics and their reset periods\n",
               statistic);
  commands.add("currency", "currencies",
               "  currency start CODE AMOUNT      set a currency's starting balance for new accounts\n", currency);
  commands.add("account", "accounts and what play left on them",
               "  account list [--name NAME] [--limit N]\n"
               "                                  print accounts (newest first, or by display name)\n"
               "  account show ACCOUNT_ID         print an account's coins, statistics and player data\n",
               account);
  commands.add("events", "analytics events",
               "  events [--name NAME] [--after ID] [--limit N]\n"
               "                                  print analytics events, one JSON object a line\n",
               events);
}

}  // namespace server::backend
