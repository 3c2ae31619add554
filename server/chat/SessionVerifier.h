#pragma once
// Turns the session token a chat client presents into the user ID it belongs
// to. The user ID always comes from here, never from the client.
#include <functional>
#include <optional>
#include <string>

namespace server::chat {

struct SessionCheck {
  std::optional<std::string> userId;  // nothing: the token is not a valid session
  bool unavailable = false;           // the check could not be made (storage busy or down)
};

class SessionVerifier {
 public:
  using Done = std::function<void(SessionCheck)>;

  virtual ~SessionVerifier() = default;
  // Nothing when the token is not a valid session. May wait (on a database).
  virtual std::optional<std::string> userIdForToken(const std::string& token) = 0;
  // Answers through `done` on the chat's own thread, at once or later. A
  // check that may wait on storage runs elsewhere and posts its answer back,
  // so the relay on the same thread never waits for it; checks that wait on
  // nothing (this default) answer at once.
  virtual void verify(const std::string& token, Done done) { done({userIdForToken(token), false}); }
};

}  // namespace server::chat
