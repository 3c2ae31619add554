#pragma once
// The moment of the last free turn as it is stored: a decimal count of
// 100-nanosecond ticks since 0001-01-01T00:00:00 UTC.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Clock.h"

namespace game::wheel {

inline constexpr const char* LAST_FREE_TURN_TIME_NAME = "LastFreeTurnTimeTicks";
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
// 1970-01-01 in ticks.
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

std::string ticksText(engine::WallClock::TimePoint moment);
// nullopt for anything but a plain decimal count.
std::optional<engine::WallClock::TimePoint> momentFromTicks(std::string_view text);

// The free-turn countdown: whole hours (not wrapped at a day), minutes and
// seconds of the time left; all below 1 when the turn is due.
struct Countdown {
  long long hours = 0;
  int minutes = 0, seconds = 0;

  bool due() const { return hours < 1 && minutes < 1 && seconds < 1; }
  // "00:00:10"
  std::string text() const;
};

Countdown countdownFor(engine::WallClock::TimePoint::duration left);

}  // namespace game::wheel
