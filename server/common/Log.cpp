/*
 * Writes log lines to standard error from any thread. A line below the minimum level is dropped
 * before any text is built.
 */
#include "server/common/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace server::log {
namespace {

// Atomic, so the level can be changed while other threads are logging, without taking the mutex.
std::atomic<Level> gMinimum{Level::Info};
std::mutex gMutex;

const char* levelName(Level level) {
  switch (level) {
    case Level::Info: return "INFO";
    case Level::Warning: return "WARN";
    case Level::Error: return "ERROR";
  }
  return "INFO";
}

std::string timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The remainder keeps the part within the second: 12345 ms since the epoch gives 345.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  // The _r form fills a local struct. This runs outside the lock, where gmtime's shared result
  // could be overwritten by another thread.
  gmtime_r(&seconds, &utc);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

}  // namespace

void setMinimumLevel(Level level) { gMinimum = level; }

void write(Level level, std::string_view source, std::string_view text) {
  if (level < gMinimum.load()) return;
  const std::string line =
      timestamp() + " " + levelName(level) + " " + std::string(source) + ": " + std::string(text) + "\n";
  // The line is complete before the lock is taken, so the mutex covers just the output and keeps
  // lines from mixing.
  std::lock_guard lock(gMutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace server::log
