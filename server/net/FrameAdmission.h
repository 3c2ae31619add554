#pragma once
// The checks every WebSocket service makes on an incoming text frame.
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "base/TokenBucket.h"
#include "server/net/Peer.h"

namespace server::net {

// The frame as a JSON object with a text "op", within the sender's rate
// (`bucket`, read at `now`); otherwise the connection is closed with the
// reason and nothing is returned.
std::optional<nlohmann::json> admitFrame(Peer& peer, base::TokenBucket& bucket, base::TokenBucket::Seconds now,
                                         std::string_view text);

}  // namespace server::net
