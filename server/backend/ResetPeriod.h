#pragma once
// How often a statistic starts again. A statistic's version is the number of
// whole periods since the Unix epoch, so a reset needs no job: at the
// boundary the version moves on and earlier values stop counting. Weeks
// start on Monday 00:00 UTC, days at midnight UTC, months on the 1st.
#include <cstdint>
#include <optional>
#include <string_view>

namespace server::backend {

enum class ResetPeriod { Never, Hour, Day, Week, Month };

std::optional<ResetPeriod> parseResetPeriod(std::string_view name);
std::string_view resetPeriodName(ResetPeriod period);
std::int64_t statisticVersionAt(ResetPeriod period, std::int64_t nowMillis);

}  // namespace server::backend
