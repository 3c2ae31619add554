#pragma once
// How many connections one client address holds at once. The listener asks
// before any handshake or read, so a flood from one address costs the
// server a closed socket per attempt and never a session, while other
// addresses are served as usual. An address is counted as the listener
// sees it: every player behind one NAT shares its count.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <boost/asio/ip/address.hpp>

namespace server::net {

class AddressConnections {
 public:
  // 0: no limit.
  explicit AddressConnections(std::size_t limitPerAddress);

  // A place held for as long as the token lives (the connection keeps it);
  // null when the address already holds its limit. Tokens may end on any
  // thread and may outlive this object.
  std::shared_ptr<void> admit(const boost::asio::ip::address& address);

  std::size_t openFrom(const boost::asio::ip::address& address) const;
  std::size_t refusedSoFar() const;

 private:
  struct State {
    mutable std::mutex mutex;
    std::unordered_map<std::string, std::size_t> open;
    std::size_t refused = 0;
  };
  struct Place;

  std::size_t mLimit;
  std::shared_ptr<State> mState = std::make_shared<State>();
};

}  // namespace server::net
