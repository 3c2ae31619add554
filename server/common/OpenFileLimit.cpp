/*
 * Raises the process's limit on open files as far as the system lets it.
 */
#include "server/common/OpenFileLimit.h"

#include <sys/resource.h>

namespace server {

std::uint64_t raiseOpenFileLimit(std::uint64_t wanted) {
  rlimit limit{};
  // Zero means that the limit could not be read.
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur >= wanted) return limit.rlim_cur;
  if (limit.rlim_max < wanted) {
    rlimit raised{static_cast<rlim_t>(wanted), static_cast<rlim_t>(wanted)};
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) return wanted;
  }
  // With a hard limit of 4096 and 65536 wanted, the soft limit becomes 4096.
  limit.rlim_cur = limit.rlim_max < wanted ? limit.rlim_max : static_cast<rlim_t>(wanted);
  setrlimit(RLIMIT_NOFILE, &limit);
  // Read back, so the result is what holds even if the call above failed.
  getrlimit(RLIMIT_NOFILE, &limit);
  return limit.rlim_cur;
}

}  // namespace server
