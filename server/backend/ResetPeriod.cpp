/*
 * Turns a period and a time into a version number, by floor division or by calendar month, and
 * maps periods to and from their names.
 */
#include "server/backend/ResetPeriod.h"

#include <chrono>

namespace server::backend {

namespace {

constexpr std::int64_t kHour = 3'600'000;
constexpr std::int64_t kDay = 24 * kHour;
constexpr std::int64_t kFirstMondayOffset = 4 * kDay;  // 1970-01-01 was a Thursday

// Rounds down below zero as well: -1 by kHour gives -1, where plain division gives 0.
std::int64_t floorDiv(std::int64_t value, std::int64_t by) {
  return value / by - ((value % by != 0) && ((value < 0) != (by < 0)) ? 1 : 0);
}

}  // namespace

std::optional<ResetPeriod> parseResetPeriod(std::string_view name) {
  for (const auto period :
       {ResetPeriod::Never, ResetPeriod::Hour, ResetPeriod::Day, ResetPeriod::Week, ResetPeriod::Month}) {
    if (resetPeriodName(period) == name) return period;
  }
  return std::nullopt;
}

std::string_view resetPeriodName(ResetPeriod period) {
  switch (period) {
    case ResetPeriod::Never: return "Never";
    case ResetPeriod::Hour: return "Hour";
    case ResetPeriod::Day: return "Day";
    case ResetPeriod::Week: return "Week";
    case ResetPeriod::Month: return "Month";
  }
  return "Never";
}

std::int64_t statisticVersionAt(ResetPeriod period, std::int64_t nowMillis) {
  switch (period) {
    case ResetPeriod::Never: return 0;
    case ResetPeriod::Hour: return floorDiv(nowMillis, kHour);
    case ResetPeriod::Day: return floorDiv(nowMillis, kDay);
    // Shifting by the first Monday puts 1970-01-05 00:00 at the start of week 0 and the four days
    // before it in week -1.
    case ResetPeriod::Week: return floorDiv(nowMillis - kFirstMondayOffset, 7 * kDay);
    case ResetPeriod::Month: {
      using namespace std::chrono;
      const sys_days day{days{floorDiv(nowMillis, kDay)}};
      const year_month_day date{day};
      // Counts months with January 1970 as 0: February 1971 is 1 * 12 + 2 - 1 = 13.
      return (static_cast<int>(date.year()) - 1970) * 12 + static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    }
  }
  return 0;
}

}  // namespace server::backend
