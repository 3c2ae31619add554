#pragma once
// Development identities for a server started with --dev-auth: the token
// "dev:USERID" stands for USERID (letters, digits, '-', '_', '.'; at most 64).
// Anything else, a bare user ID included, is refused.
#include "server/chat/SessionVerifier.h"

namespace server::chat {

class DevSessionVerifier : public SessionVerifier {
 public:
  std::optional<std::string> userIdForToken(const std::string& token) override;
};

}  // namespace server::chat
