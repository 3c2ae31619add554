#pragma once
// Latency samples in microseconds and their percentiles in milliseconds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace loadtest {

struct Percentiles {
  std::size_t count = 0;
  double p50 = 0, p95 = 0, p99 = 0, max = 0;  // milliseconds
};

// A 99th percentile from fewer samples than this swings from run to run;
// the tool prints none then.
constexpr std::size_t kSamplesForP99 = 10'000;

// The p99 in milliseconds, or a dash when there are too few samples.
inline std::string p99Text(const Percentiles& p) {
  if (p.count < kSamplesForP99) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", p.p99);
  return text;
}

inline Percentiles percentilesOf(std::vector<std::uint32_t> micros) {
  Percentiles out;
  out.count = micros.size();
  if (micros.empty()) return out;
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double q) {
    // The index rounds down without interpolation: with 100 samples, 0.99 * 99 = 98.01 picks index
    // 98, the second largest.
    const auto index = static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1));
    return micros[index] / 1000.0;
  };
  out.p50 = at(0.50);
  out.p95 = at(0.95);
  out.p99 = at(0.99);
  out.max = micros.back() / 1000.0;
  return out;
}

}  // namespace loadtest
