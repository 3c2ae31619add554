/*
 * Charges each frame to the sender's rate before parsing it, so malformed ones count too, and
 * closes the peer at the first failed check.
 */
#include "server/net/FrameAdmission.h"

#include "server/common/JsonText.h"

namespace server::net {

std::optional<nlohmann::json> admitFrame(Peer& peer, base::TokenBucket& bucket, base::TokenBucket::Seconds now,
                                         std::string_view text) {
  if (!bucket.take(now)) {
    peer.close(CloseCode::PolicyViolation, "too many messages");
    return std::nullopt;
  }
  nlohmann::json request = parseJsonText(text);
  // `contains` comes before `request["op"]`, which would insert a null member if the key were
  // missing.
  if (request.is_discarded() || !request.is_object() || !request.contains("op") || !request["op"].is_string()) {
    peer.close(CloseCode::PolicyViolation, "malformed message");
    return std::nullopt;
  }
  return request;
}

}  // namespace server::net
