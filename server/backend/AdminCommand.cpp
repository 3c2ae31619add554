#include "server/backend/AdminCommand.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "server/backend/BackendOptions.h"
#include "server/backend/Clock.h"
#include "server/backend/ResetPeriod.h"
#include "server/backend/TextRules.h"
#include "server/social/SocialStandIn.h"
#include "server/storage/OpenStorage.h"
#include "server/storage/StorageError.h"

namespace server::backend {

using nlohmann::json;

namespace {

constexpr const char* kUsage = R"(usage: ginrummy-server admin [--db URL] [--data-dir DIR] COMMAND
commands:
  title-data set KEY VALUE        set a title data value
  title-data remove KEY           remove a title data value
  title-data list                 print all title data
  news add TITLE BODY             publish a news item
  news list [COUNT]               print the newest news items
  statistic period NAME PERIOD    set a statistic's reset period
                                  (Never, Hour, Day, Week, Month); defines it when new
  statistic list                  print the statistics and their reset periods
  currency start CODE AMOUNT      set a currency's starting balance for new accounts
  events [--name NAME] [--after ID] [--limit N]
                                  print analytics events, one JSON object a line
  social-identity NAME [--picture URL] [--friend ID]...
                                  create a test identity of the social-network stand-in
)";

struct UsageError {
  std::string message;
};

std::int64_t toNumber(const std::string& text, const char* what) {
  try {
    std::size_t used = 0;
    const auto value = std::stoll(text, &used);
    if (used == text.size()) return value;
  } catch (const std::exception&) {
  }
  throw UsageError{std::string(what) + " must be a whole number, not \"" + text + "\""};
}

void expectCount(const std::vector<std::string>& words, std::size_t count) {
  if (words.size() != count) throw UsageError{"wrong number of arguments"};
}

int titleData(storage::Storage& storage, const std::vector<std::string>& w, std::ostream& out) {
  if (w.size() >= 2 && w[1] == "set") {
    expectCount(w, 4);
    if (w[2].empty()) throw UsageError{"a title data key must not be empty"};
    storage.setTitleData(w[2], w[3]);
    return 0;
  }
  if (w.size() >= 2 && w[1] == "remove") {
    expectCount(w, 3);
    storage.setTitleData(w[2], std::nullopt);
    return 0;
  }
  if (w.size() == 2 && w[1] == "list") {
    out << json(storage.titleData()).dump(2) << "\n";
    return 0;
  }
  throw UsageError{"title-data needs set, remove or list"};
}

int news(storage::Storage& storage, const std::vector<std::string>& w, std::ostream& out, const Clock& clock) {
  if (w.size() >= 2 && w[1] == "add") {
    expectCount(w, 4);
    storage.addNews(w[2], w[3], clock.nowMillis());
    return 0;
  }
  if (w.size() >= 2 && w[1] == "list") {
    const auto count = w.size() == 3 ? toNumber(w[2], "COUNT") : 10;
    for (const auto& item : storage.latestNews(count)) {
      out << json{{"newsId", item.id}, {"timestamp", item.created}, {"title", item.title}, {"body", item.body}}.dump()
          << "\n";
    }
    return 0;
  }
  throw UsageError{"news needs add or list"};
}

int statistic(storage::Storage& storage, const std::vector<std::string>& w, std::ostream& out) {
  if (w.size() >= 2 && w[1] == "period") {
    expectCount(w, 4);
    if (!isValidKey(w[2], 64)) throw UsageError{"a statistic name is 1 to 64 of A-Z a-z 0-9 _ . -"};
    const auto period = parseResetPeriod(w[3]);
    if (!period) throw UsageError{"the period is one of Never, Hour, Day, Week, Month"};
    storage.setStatisticDefinition({w[2], std::string(resetPeriodName(*period))});
    return 0;
  }
  if (w.size() == 2 && w[1] == "list") {
    for (const auto& definition : storage.statisticDefinitions()) {
      out << definition.name << " " << definition.resetPeriod << "\n";
    }
    return 0;
  }
  throw UsageError{"statistic needs period or list"};
}

int currency(storage::Storage& storage, const std::vector<std::string>& w) {
  if (w.size() < 2 || w[1] != "start") throw UsageError{"currency needs start"};
  expectCount(w, 4);
  if (!isValidKey(w[2], 16)) throw UsageError{"a currency code is 1 to 16 of A-Z a-z 0-9 _ . -"};
  const auto amount = toNumber(w[3], "AMOUNT");
  if (amount < 0 || amount > 2147483647) throw UsageError{"AMOUNT must be 0 to 2147483647"};
  storage.setCurrency(w[2], amount);
  return 0;
}

int events(storage::Storage& storage, const std::vector<std::string>& w, std::ostream& out) {
  std::optional<std::string> name;
  std::int64_t after = 0;
  std::int64_t limit = 1000;
  for (std::size_t i = 1; i < w.size(); i += 2) {
    if (i + 1 >= w.size()) throw UsageError{w[i] + " needs a value"};
    if (w[i] == "--name") {
      name = w[i + 1];
    } else if (w[i] == "--after") {
      after = toNumber(w[i + 1], "--after");
    } else if (w[i] == "--limit") {
      limit = toNumber(w[i + 1], "--limit");
    } else {
      throw UsageError{"unknown option " + w[i]};
    }
  }
  for (const auto& event : storage.events(name, after, limit)) {
    out << json{{"id", event.id},
                {"accountId", event.accountId},
                {"eventName", event.name},
                {"body", json::parse(event.body, nullptr, false)},
                {"timestamp", event.created}}
               .dump()
        << "\n";
  }
  return 0;
}

int socialIdentity(std::shared_ptr<storage::SqlStorage> storage, const std::vector<std::string>& w, std::ostream& out,
                   std::shared_ptr<const Clock> clock) {
  if (w.size() < 2) throw UsageError{"social-identity needs a NAME"};
  std::string picture;
  std::vector<std::string> friends;
  for (std::size_t i = 2; i < w.size(); i += 2) {
    if (i + 1 >= w.size()) throw UsageError{w[i] + " needs a value"};
    if (w[i] == "--picture") {
      picture = w[i + 1];
    } else if (w[i] == "--friend") {
      friends.push_back(w[i + 1]);
    } else {
      throw UsageError{"unknown option " + w[i]};
    }
  }
  social::SocialStandIn standIn(storage, std::move(clock));
  try {
    const auto created = standIn.createIdentity(w[1], picture, friends);
    out << json{{"id", created.id}, {"name", created.name}, {"loginCode", created.loginCode}}.dump() << "\n";
  } catch (const std::invalid_argument& error) {
    throw UsageError{error.what()};
  }
  return 0;
}

}  // namespace

int runAdminCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  BackendOptions options;
  std::vector<std::string> words;
  for (std::size_t i = 0; i < args.size();) {
    std::string error;
    const int used = takeBackendOption(args, i, options, error);
    if (used < 0) {
      err << "admin: " << error << "\n" << kUsage;
      return 2;
    }
    if (used == 0)
      words.push_back(args[i++]);
    else
      i += static_cast<std::size_t>(used);
  }
  if (words.empty() || words[0] == "help" || words[0] == "--help") {
    (words.empty() ? err : out) << kUsage;
    return words.empty() ? 2 : 0;
  }
  try {
    auto storage = storage::openStorage(resolvedDatabaseUrl(options));
    auto clock = std::make_shared<SystemClock>();
    const std::string& command = words[0];
    if (command == "title-data") return titleData(*storage, words, out);
    if (command == "news") return news(*storage, words, out, *clock);
    if (command == "statistic") return statistic(*storage, words, out);
    if (command == "currency") return currency(*storage, words);
    if (command == "events") return events(*storage, words, out);
    if (command == "social-identity") return socialIdentity(storage, words, out, clock);
    err << "admin: unknown command " << command << "\n" << kUsage;
    return 2;
  } catch (const UsageError& error) {
    err << "admin: " << error.message << "\n" << kUsage;
    return 2;
  } catch (const storage::StorageError& error) {
    err << "admin: storage failed: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace server::backend
