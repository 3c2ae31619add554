/*
 * Writes whole lines to standard error from any thread: an atomic flag gates message but not
 * warning, and both end in writeLine.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine::log {
namespace {

std::atomic<bool> gEnabled{true};
std::mutex gWriteMutex;

void writeLine(std::string_view prefix, std::string_view text) {
  // Held across all the writes, so lines from different threads do not mix.
  const std::lock_guard lock(gWriteMutex);
  std::fwrite(prefix.data(), 1, prefix.size(), stderr);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace

void setEnabled(bool enabled) { gEnabled.store(enabled); }

bool enabled() { return gEnabled.load(); }

void message(std::string_view text) {
  if (!gEnabled.load()) return;
  writeLine("", text);
}

void warning(std::string_view text) { writeLine("warning: ", text); }

}  // namespace engine::log
