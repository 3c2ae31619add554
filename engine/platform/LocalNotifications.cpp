/*
 * Keeps the single pending notification as a JSON record and converts its due time to and from UTC
 * text. Writing replaces the record, and reading checks every field before it builds a result, so
 * callers get a complete notification or none. The launch argument parser is separate and touches
 * no file.
 */
#include "engine/platform/LocalNotifications.h"

#include <time.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/platform/AtomicFile.h"

namespace engine {
namespace {

constexpr std::string_view kDataFlag = "--notification-data=";

std::filesystem::path recordPath(const std::filesystem::path& folder) { return folder / kNotificationRecordFile; }

}  // namespace

// The first match wins. "--notification-data=reward" gives "reward", and nothing after the '='
// gives an empty string, which differs from nullopt.
std::optional<std::string> notificationDataFromArguments(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument.starts_with(kDataFlag)) return argument.substr(kDataFlag.size());
  }
  return std::nullopt;
}

std::string formatUtc(WallClock::TimePoint moment) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
  std::tm parts{};
  if (::gmtime_r(&seconds, &parts) == nullptr) return {};
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::optional<WallClock::TimePoint> parseUtc(std::string_view text) {
  // The format has 20 characters: 10 for the date, the T, 8 for the time and the Z.
  if (text.size() != 20) return std::nullopt;
  const std::string copy(text);
  std::tm parts{};
  char zone = 0;
  int consumed = 0;
  // %n is not counted, hence 7 conversions. It stores how far the scan got, and 20 proves that
  // nothing was left over.
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                  &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &zone, &consumed) != 7 ||
      zone != 'Z' || consumed != 20)
    return std::nullopt;
  // std::tm counts years from 1900 and months from 0, so 2024-01 becomes 124 and 0.
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  // timegm reads the parts as UTC; mktime would shift them by the local time zone.
  const std::time_t seconds = ::timegm(&parts);
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  return std::chrono::system_clock::from_time_t(seconds);
}

std::string writePendingNotification(const std::filesystem::path& folder, const PendingNotification& pending) {
  const nlohmann::json record = {{"id", pending.id},
                                 {"due", formatUtc(pending.due)},
                                 {"title", pending.title},
                                 {"message", pending.message},
                                 {"data", pending.data}};
  std::error_code ignored;
  // The error can be ignored because the write below fails with its own reason if the folder is
  // not there.
  std::filesystem::create_directories(folder, ignored);
  return writeFileAtomically(recordPath(folder), record.dump(2) + "\n");
}

std::optional<PendingNotification> readPendingNotification(const std::filesystem::path& folder, std::string& error) {
  // Cleared first, since a nullopt with an empty `error` is how callers recognise that there is no
  // record.
  error.clear();
  const std::filesystem::path file = recordPath(folder);
  std::error_code missing;
  if (!std::filesystem::exists(file, missing)) return std::nullopt;
  const std::optional<std::string> content = readWholeFile(file, error);
  if (!content) return std::nullopt;
  // With exceptions off, bad JSON gives a discarded value. That is no object, so it ends in the
  // "not a notification record" error below.
  const nlohmann::json record = nlohmann::json::parse(*content, nullptr, false);
  // The pointers lead into `record` and last only as long as it does. contains() goes first
  // because [] on a const object needs the key to exist.
  const auto text = [&record](const char* key) -> const std::string* {
    if (!record.is_object() || !record.contains(key) || !record[key].is_string()) return nullptr;
    return record[key].get_ptr<const std::string*>();
  };
  const std::string *due = text("due"), *title = text("title"), *message = text("message"), *data = text("data");
  const bool hasId = record.is_object() && record.contains("id") && record["id"].is_number_integer();
  if (!due || !title || !message || !data || !hasId) {
    error = file.string() + ": not a notification record";
    return std::nullopt;
  }
  const std::optional<WallClock::TimePoint> dueTime = parseUtc(*due);
  if (!dueTime) {
    error = file.string() + ": due time '" + *due + "' is not UTC date and time";
    return std::nullopt;
  }
  return PendingNotification{record["id"].get<int>(), *dueTime, *title, *message, *data};
}

void removePendingNotification(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::remove(recordPath(folder), ignored);
}

}  // namespace engine
