/*
 * Converts wall-clock moments to stored tick text and back, and splits a duration into countdown
 * fields. Writing adds the 1970 offset and reading takes it off again; anything finer than a tick
 * is lost on the way.
 */
#include "frontend/wheel/FreeTurnTicks.h"

#include <charconv>
#include <cstdio>

namespace game::wheel {

using std::chrono::duration_cast;

namespace {
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>;
// About 290 years either side of 1970: as far as the wall clock's nanoseconds reach.
constexpr std::int64_t kReach = 90'000'000'000'000'000;
}  // namespace

std::string ticksText(engine::WallClock::TimePoint moment) {
  const auto sinceUnix = duration_cast<Ticks>(moment.time_since_epoch()).count();
  return std::to_string(sinceUnix + kUnixEpochTicks);
}

std::optional<engine::WallClock::TimePoint> momentFromTicks(std::string_view text) {
  std::int64_t ticks = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, ticks);
  // The number must fill the whole text: trailing characters, leading spaces and a value too large
  // for 64 bits are all refused.
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  // Checked before the cast below, which would overflow for moments beyond the clock's range.
  if (ticks < kUnixEpochTicks - kReach || ticks > kUnixEpochTicks + kReach) return std::nullopt;
  const Ticks sinceUnix{ticks - kUnixEpochTicks};
  return engine::WallClock::TimePoint(duration_cast<engine::WallClock::TimePoint::duration>(sinceUnix));
}

std::string Countdown::text() const {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02d:%02d", hours, minutes, seconds);
  return buffer;
}

Countdown countdownFor(engine::WallClock::TimePoint::duration left) {
  const auto wholeSeconds = duration_cast<std::chrono::seconds>(left).count();  // toward zero
  Countdown countdown;
  // 90061 seconds give 25 hours, 1 minute and 1 second; a negative duration gives fields of zero
  // or less, which due() accepts.
  countdown.hours = wholeSeconds / 3600;
  countdown.minutes = static_cast<int>(wholeSeconds / 60 % 60);
  countdown.seconds = static_cast<int>(wholeSeconds % 60);
  return countdown;
}

}  // namespace game::wheel
