#pragma once
// Turns the session token a chat client presents into the user ID it belongs
// to. The user ID always comes from here, never from the client.
#include <optional>
#include <string>

namespace server::chat {

class SessionVerifier {
 public:
  virtual ~SessionVerifier() = default;
  // Nothing when the token is not a valid session.
  virtual std::optional<std::string> userIdForToken(const std::string& token) = 0;
};

}  // namespace server::chat
