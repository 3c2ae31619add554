// Player data, coins, statistics, leaderboards and friends.
#include <limits>

#include "server/backend/BackendService.h"
#include "server/backend/ResetPeriod.h"
#include "server/backend/TextRules.h"

namespace server::backend {

using nlohmann::json;

namespace {

// Held as 64-bit values so that they compare with the parsed numbers without narrowing.
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::size_t kMaxStatisticsPerUpdate = 10;
constexpr std::int64_t kMaxLeaderboardRows = 100;
constexpr std::int64_t kMaxStartPosition = 100'000'000;

// Used by both leaderboard calls, so their entries have the same shape. No rows give an empty
// list.
json entriesJson(const std::vector<storage::LeaderboardRow>& rows) {
  json entries = json::array();
  for (const auto& row : rows) {
    entries.push_back({{"position", row.position},
                       {"accountId", row.accountId},
                       {"displayName", row.displayName},
                       {"avatarUrl", row.avatarUrl},
                       {"statValue", row.value}});
  }
  return entries;
}

}  // namespace

// The version is worked out from the reset period and the current time, not stored with the
// definition. A statistic thus resets without anything being deleted: once the version moves on,
// older values no longer match. nullopt means there is no such statistic, and a period that cannot
// be read counts as Never.
std::optional<std::int64_t> BackendService::statisticVersion(const std::string& name) {
  for (const auto& definition : mStorage->statisticDefinitions()) {
    if (definition.name != name) continue;
    const auto period = parseResetPeriod(definition.resetPeriod).value_or(ResetPeriod::Never);
    return statisticVersionAt(period, mClock->nowMillis());
  }
  return std::nullopt;
}

// Works out the current version of every defined statistic first, then keeps only the account's
// values that carry it. A value stored under version 6 is left out once the current version is 7,
// and so is one whose definition is gone.
json BackendService::currentStatistics(const std::string& accountId) {
  std::map<std::string, std::int64_t> versions;
  for (const auto& definition : mStorage->statisticDefinitions()) {
    const auto period = parseResetPeriod(definition.resetPeriod).value_or(ResetPeriod::Never);
    versions[definition.name] = statisticVersionAt(period, mClock->nowMillis());
  }
  json result = json::array();
  for (const auto& value : mStorage->statistics(accountId)) {
    const auto current = versions.find(value.name);
    if (current == versions.end() || current->second != value.version) continue;  // reset since
    result.push_back({{"name", value.name}, {"value", value.value}, {"version", value.version}});
  }
  return result;
}

// Without accountId the caller reads their own data. No keys and an empty list reach the storage
// alike, as an empty list.
Reply BackendService::getUserData(const Call& call) {
  RequestFields fields(call.body);
  const auto accountId = fields.text("accountId", false, 64);
  const auto keys = fields.textList("keys", mLimits.maxDataKeysPerAccount, mLimits.maxKeyLength);
  if (!fields.ok()) return fields.error();
  const std::string owner = accountId.value_or(call.accountId);
  const bool someoneElse = owner != call.accountId;
  // The existence check is needed only for a foreign id; the caller's own account came from the
  // session.
  if (someoneElse && !mStorage->accountById(owner)) {
    return failure(ErrorCode::AccountNotFound, "no such account");
  }
  json data = json::object();
  // The last argument tells the storage that the reader is not the owner; this loop itself does
  // not filter by permission.
  for (const auto& [key, record] : mStorage->userData(owner, keys.value_or(std::vector<std::string>{}), someoneElse)) {
    data[key] = {{"value", record.value},
                 {"permission", record.isPublic ? "Public" : "Private"},
                 {"lastUpdated", record.updated}};
  }
  return json{{"data", data}};
}

namespace {

// The player-data counters of the game: decimal whole numbers, 0 or more.
bool isCounterKey(const std::string& key) { return key == "playerXP" || key == "gamesPlayed" || key == "gamesWon"; }

bool isCounterValue(const std::string& text) {
  // At most 10 digits keeps the number far inside 64 bits, so stoll below cannot overflow. The
  // comparison then decides: "2147483647" passes, "2147483648" does not. Signs and spaces fail the
  // digit check, while leading zeros are accepted.
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return std::stoll(text) <= kInt32Max;
}

}  // namespace

// Collects the problems of the whole request before answering, and writes only when there are
// none, so one bad key keeps all the others from being stored too.
Reply BackendService::updateUserData(const Call& call) {
  RequestFields fields(call.body);
  const auto* data = fields.object("data", true);
  const auto permission = fields.text("permission", false, 16);
  if (permission && *permission != "Private" && *permission != "Public") {
    fields.reject("permission", "must be \"Private\" or \"Public\"");
  }
  std::map<std::string, std::string> entries;
  // `data` is null when the field was missing or unusable; the final ok() check answers that case.
  if (data) {
    if (data->empty() || data->size() > mLimits.maxKeysPerWrite) {
      fields.reject("data", "must hold 1 to " + std::to_string(mLimits.maxKeysPerWrite) + " keys");
    }
    for (const auto& [key, value] : data->items()) {
      // The order of this chain matters: get_ref throws on anything but a string, so the type is
      // checked before the length and the counter rule. Lengths are in bytes, not characters. The
      // key in the message is cut to 80 bytes, which may split a character; the error reply
      // replaces such broken bytes.
      if (!isValidKey(key, mLimits.maxKeyLength)) {
        fields.reject("data", "key \"" + key.substr(0, 80) + "\" is not 1 to " + std::to_string(mLimits.maxKeyLength) +
                                  " of A-Z a-z 0-9 _ . -");
      } else if (!value.is_string()) {
        fields.reject("data", "value of \"" + key + "\" must be a string");
      } else if (value.get_ref<const std::string&>().size() > mLimits.maxValueBytes) {
        fields.reject("data",
                      "value of \"" + key + "\" is longer than " + std::to_string(mLimits.maxValueBytes) + " bytes");
      } else if (isCounterKey(key) && !isCounterValue(value.get_ref<const std::string&>())) {
        fields.reject("data", "value of \"" + key + "\" must be a whole number from 0 to " + std::to_string(kInt32Max));
      } else {
        entries[key] = value.get<std::string>();
      }
    }
  }
  if (!fields.ok()) return fields.error();
  // One permission covers all keys of the call, and leaving it out means Private.
  const bool isPublic = permission.value_or("Private") == "Public";
  // The storage gets the key limit because the count depends on the keys the account already
  // holds, which are not known here. False means the limit would be exceeded.
  if (!mStorage->setUserData(call.accountId, entries, isPublic, mClock->nowMillis(), mLimits.maxDataKeysPerAccount)) {
    return failure(ErrorCode::DataLimitExceeded,
                   "an account holds at most " + std::to_string(mLimits.maxDataKeysPerAccount) + " data keys");
  }
  return json::object();
}

Reply BackendService::addCurrency(const Call& call) { return changeCurrency(call, true); }
Reply BackendService::subtractCurrency(const Call& call) { return changeCurrency(call, false); }

// Serves both directions: the amount is never negative in the request, and `add` alone decides the
// sign passed to the storage.
Reply BackendService::changeCurrency(const Call& call, bool add) {
  RequestFields fields(call.body);
  const auto code = fields.text("virtualCurrency", true, 16);
  const auto amount = fields.integer("amount", true, 0, kInt32Max);
  if (!fields.ok()) return fields.error();
  if (!mStorage->currencies().contains(*code)) {
    return failure(ErrorCode::UnknownCurrency, "no virtual currency \"" + *code + "\"");
  }
  // Only adding has this lower cap. With the default limit 10000 passes and 10001 is refused,
  // while subtracting may go up to the 32-bit maximum.
  if (add && *amount > mLimits.maxCoinsPerAdd) {
    return invalidField("amount", "one call adds at most " + std::to_string(mLimits.maxCoinsPerAdd));
  }
  const auto before = mStorage->balances(call.accountId);
  const auto balance = mStorage->changeBalance(call.accountId, *code, add ? *amount : -*amount);
  // balanceChange is the difference between the two balances and not the requested amount: 100
  // before and 150 after gives 50. A currency the account has no entry for counts as 0.
  const auto old = before.contains(*code) ? before.at(*code) : 0;
  return json{{"virtualCurrency", *code}, {"balance", balance}, {"balanceChange", balance - old}};
}

// Works in three steps: read every entry, check every value against what is stored, then write
// them together. A refusal in the first two steps leaves the stored statistics as they were.
Reply BackendService::updateStatistics(const Call& call) {
  RequestFields fields(call.body);
  const auto found = call.body.find("statistics");
  if (found == call.body.end() || !found->is_array() || found->empty() || found->size() > kMaxStatisticsPerUpdate) {
    return invalidField("statistics", "must be a list of 1 to " + std::to_string(kMaxStatisticsPerUpdate) + " entries");
  }
  std::vector<storage::StatisticValue> values;
  for (const auto& item : *found) {
    if (!item.is_object()) return invalidField("statistics", "entries must be objects");
    RequestFields entry(item);
    const auto name = entry.text("name", true, 64);
    const auto value = entry.integer("value", true, kInt32Min, kInt32Max);
    if (!entry.ok()) return entry.error();
    // Each value is tied to the version current now, which makes it part of this period.
    const auto version = statisticVersion(*name);
    if (!version) return failure(ErrorCode::UnknownStatistic, "no statistic \"" + *name + "\"");
    values.push_back({*name, *value, *version});
  }
  // The game's statistics count games won: never below 0, never down within
  // a period (a new period starts from nothing).
  const auto current = mStorage->statistics(call.accountId);
  for (const auto& value : values) {
    if (value.value < 0) return invalidField("statistics", "\"" + value.name + "\" cannot be negative");
    for (const auto& kept : current) {
      // Only a stored value of the same version holds the new one back. With 5 stored in this
      // period, 5 and 6 are accepted and 4 is refused; if the 5 belongs to an earlier version, 1
      // is fine.
      if (kept.name == value.name && kept.version == value.version && value.value < kept.value) {
        return invalidField("statistics",
                            "\"" + value.name + "\" only counts up (now " + std::to_string(kept.value) + ")");
      }
    }
  }
  mStorage->setStatistics(call.accountId, values, mClock->nowMillis());
  return json::object();
}

Reply BackendService::getStatistics(const Call& call) {
  return json{{"statistics", currentStatistics(call.accountId)}};
}

// Positions count from 0, so the defaults give the first 10 rows. The version in the reply tells
// which period they belong to.
Reply BackendService::leaderboardTop(const Call& call) {
  RequestFields fields(call.body);
  const auto name = fields.text("statisticName", true, 64);
  const auto start = fields.integer("startPosition", false, 0, kMaxStartPosition);
  const auto count = fields.integer("maxResultsCount", false, 1, kMaxLeaderboardRows);
  if (!fields.ok()) return fields.error();
  const auto version = statisticVersion(*name);
  if (!version) return failure(ErrorCode::UnknownStatistic, "no statistic \"" + *name + "\"");
  const auto rows = mStorage->leaderboard(*name, *version, start.value_or(0), count.value_or(10));
  return json{{"entries", entriesJson(rows)}, {"version", *version}};
}

// Returns a window of rows that contains the caller, ranked or not. Size and position are both
// taken for the current version, so a player who has no value since the last reset counts as
// unranked.
Reply BackendService::leaderboardAround(const Call& call) {
  RequestFields fields(call.body);
  const auto name = fields.text("statisticName", true, 64);
  const auto countField = fields.integer("maxResultsCount", false, 1, kMaxLeaderboardRows);
  if (!fields.ok()) return fields.error();
  const auto version = statisticVersion(*name);
  if (!version) return failure(ErrorCode::UnknownStatistic, "no statistic \"" + *name + "\"");
  const std::int64_t count = countField.value_or(10);
  const std::int64_t size = mStorage->leaderboardSize(*name, *version);
  const auto position = mStorage->leaderboardPosition(*name, *version, call.accountId);

  // One row is kept free for the caller, who is appended at position `size`, one past the last
  // ranked row. With 25 ranked and a count of 10, rows 16 to 24 are read and the caller becomes
  // 25. With 3 ranked the start is held at 0 and the reply has 4 entries.
  if (!position) {
    // Unranked players stand after everyone else with no value yet.
    auto rows = mStorage->leaderboard(*name, *version, std::max<std::int64_t>(0, size - (count - 1)), count - 1);
    // If the account cannot be found, the row is still sent, with an empty name and avatar.
    const auto me = mStorage->accountById(call.accountId);
    rows.push_back({size, call.accountId, me ? me->displayName : "", me ? me->avatarUrl : "", 0});
    return json{{"entries", entriesJson(rows)}, {"version", *version}};
  }
  // Puts the caller near the middle: position 12 with a count of 10 starts at 8, four rows above
  // the caller and five below.
  std::int64_t start = std::max<std::int64_t>(0, *position - (count - 1) / 2);
  // Near the end the window moves up to stay full: of 25 rows, position 23 would start at 19 and
  // is moved to 15. On a board shorter than the count, size - count is negative, so the outer max
  // brings the start back to 0.
  start = std::max<std::int64_t>(0, std::min(start, size - count));
  return json{{"entries", entriesJson(mStorage->leaderboard(*name, *version, start, count))}, {"version", *version}};
}

// Friends known through the social network are included unless the request turns them off; they
// are filtered here, after the storage has returned the whole list.
Reply BackendService::friendsList(const Call& call) {
  RequestFields fields(call.body);
  const bool includeSocial = fields.flag("includeSocialFriends", true);
  if (!fields.ok()) return fields.error();
  json friends = json::array();
  for (const auto& row : mStorage->friends(call.accountId)) {
    if (row.viaSocial && !includeSocial) continue;
    friends.push_back({{"accountId", row.account.id},
                       {"displayName", row.account.displayName},
                       {"avatarUrl", row.account.avatarUrl},
                       {"socialId", row.account.socialId ? json(*row.account.socialId) : json()},
                       {"viaSocial", row.viaSocial}});
  }
  return json{{"friends", friends}};
}

// The comparison with the caller's own id runs before the ok() check, so it first makes sure that
// an id was read at all.
Reply BackendService::addFriend(const Call& call) {
  RequestFields fields(call.body);
  const auto friendId = fields.text("friendAccountId", true, 64);
  if (friendId && *friendId == call.accountId) {
    fields.reject("friendAccountId", "must not be the caller's own account");
  }
  if (!fields.ok()) return fields.error();
  // Looked up before the write so that an unknown id gets its own error; a false from addFriend
  // below then means the two are already friends.
  if (!mStorage->accountById(*friendId)) return failure(ErrorCode::AccountNotFound, "no such account");
  if (!mStorage->addFriend(call.accountId, *friendId, mClock->nowMillis())) {
    return failure(ErrorCode::UsersAlreadyFriends, "already friends");
  }
  return json::object();
}

}  // namespace server::backend
