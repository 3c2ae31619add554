#pragma once
// The chat service's sign-in checks as the program composes them: the
// backend's session tickets, then (with --dev-auth) development identities.
#include <memory>
#include <vector>

#include "server/backend/BackendService.h"
#include "server/chat/SessionVerifier.h"

namespace server::app {

// A live backend session ticket stands for its account.
class TicketSessionVerifier final : public chat::SessionVerifier {
 public:
  explicit TicketSessionVerifier(std::shared_ptr<backend::BackendService> backend) : mBackend(std::move(backend)) {}
  std::optional<std::string> userIdForToken(const std::string& token) override {
    return mBackend->userIdForTicket(token);
  }

 private:
  std::shared_ptr<backend::BackendService> mBackend;
};

// The first verifier that knows the token decides.
class ChainedSessionVerifier final : public chat::SessionVerifier {
 public:
  explicit ChainedSessionVerifier(std::vector<std::shared_ptr<chat::SessionVerifier>> verifiers)
      : mVerifiers(std::move(verifiers)) {}
  std::optional<std::string> userIdForToken(const std::string& token) override {
    for (const auto& verifier : mVerifiers) {
      if (auto userId = verifier->userIdForToken(token)) return userId;
    }
    return std::nullopt;
  }

 private:
  std::vector<std::shared_ptr<chat::SessionVerifier>> mVerifiers;
};

}  // namespace server::app
