#pragma once
// What a group of the tool's clients measured, per node, and its exchange
// between a worker process and the tool: the raw samples travel (as a
// length-prefixed binary block over a pipe) so the tool's percentiles are
// exact over every process.
#include <cstdint>
#include <string>
#include <vector>

namespace loadtest {

// The measuring window in steady-clock nanoseconds: a call counts (as sent,
// received and its latency) when it was sent inside [from, until).
struct Window {
  std::int64_t from = 0;
  std::int64_t until = 0;
  bool holds(std::int64_t stamp) const { return stamp >= from && stamp < until; }
};

// Samples of the rooms whose home is one node (microseconds).
struct NodeSamples {
  std::vector<std::uint32_t> relay;           // a call's send to its receipt, inside the window
  std::vector<std::uint32_t> joinDirect;      // join by name, joiner on the room's node
  std::vector<std::uint32_t> joinRedirected;  // join by name through a redirect
  std::uint64_t sent = 0;                     // calls sent inside the window
  std::uint64_t received = 0;                 // of those, received by the other player
  int players = 0;                            // seated at the end

  void add(const NodeSamples& other);
};

struct GroupResult {
  std::vector<NodeSamples> nodes;  // index as in the run's node list
  int connected = 0;
  int seated = 0;
  int failures = 0;

  void add(const GroupResult& other);
};

// The block a worker writes and the tool reads; decode() throws
// std::runtime_error on a malformed block.
std::string encode(const GroupResult& result);
GroupResult decode(const std::string& block);

}  // namespace loadtest
