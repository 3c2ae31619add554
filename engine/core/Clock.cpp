/*
 * Takes engine time from the standard library's monotonic clock.
 */
#include "engine/core/Clock.h"

namespace engine {

double SteadyClock::now() const {
  using Seconds = std::chrono::duration<double>;
  // A double keeps fractions: 1500 ms gives 1.5.
  return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
