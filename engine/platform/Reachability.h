#pragma once

#include <string_view>

// Whether the network may be reached: false when the system has no route
// beyond loopback. A cheap local check, not a probe of any server.

namespace engine {

class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual bool isReachable() const = 0;
};

// Reads the kernel's routing tables (/proc/net/route, /proc/net/ipv6_route).
class SystemReachability final : public Reachability {
 public:
  bool isReachable() const override;
};

class FakeReachability final : public Reachability {
 public:
  explicit FakeReachability(bool reachable = true) : mReachable(reachable) {}
  bool isReachable() const override { return mReachable; }
  void setReachable(bool reachable) { mReachable = reachable; }

 private:
  bool mReachable;
};

// The tables in their /proc text form; a route counts when it is up, not a
// reject route, and leaves through an interface other than "lo".
bool hasRouteBeyondLoopback(std::string_view ipv4Table, std::string_view ipv6Table);

}  // namespace engine
