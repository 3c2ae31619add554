/*
 * Counts open connections in a map keyed by the address as text, under one mutex. admit() raises
 * an address's entry and returns a token whose destructor lowers it again, so the count follows
 * the token's life and nobody has to report a close. The tokens share ownership of the map with
 * the counter.
 */
#include "server/net/AddressConnections.h"

namespace server::net {

namespace {

// An IPv4 client reaching an IPv6 socket counts as its IPv4 address.
std::string keyOf(const boost::asio::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6()).to_string();
  }
  return address.to_string();
}

}  // namespace

struct AddressConnections::Place {
  Place(std::shared_ptr<State> state, std::string key) : state(std::move(state)), key(std::move(key)) {}
  ~Place() {
    std::lock_guard lock(state->mutex);
    const auto entry = state->open.find(key);
    // The entry goes with its last connection, so the map does not grow with every address ever
    // seen.
    if (entry != state->open.end() && --entry->second == 0) state->open.erase(entry);
  }
  std::shared_ptr<State> state;
  std::string key;
};

AddressConnections::AddressConnections(std::size_t limitPerAddress) : mLimit(limitPerAddress) {}

std::shared_ptr<void> AddressConnections::admit(const boost::asio::ip::address& address) {
  std::string key = keyOf(address);
  {
    std::lock_guard lock(mState->mutex);
    std::size_t& open = mState->open[key];
    // With a limit of 2, a third call finds 2 here and leaves the count as it was.
    if (mLimit != 0 && open >= mLimit) {
      ++mState->refused;
      return nullptr;
    }
    ++open;
  }
  return std::make_shared<Place>(mState, std::move(key));
}

std::size_t AddressConnections::openFrom(const boost::asio::ip::address& address) const {
  std::lock_guard lock(mState->mutex);
  const auto entry = mState->open.find(keyOf(address));
  return entry == mState->open.end() ? 0 : entry->second;
}

std::size_t AddressConnections::refusedSoFar() const {
  std::lock_guard lock(mState->mutex);
  return mState->refused;
}

}  // namespace server::net
