#pragma once
// The chat service's sign-in checks as the program composes them: the
// backend's session tickets, then (with --dev-auth) development identities.
#include <memory>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/post.hpp>

#include "server/app/BackendHost.h"
#include "server/chat/SessionVerifier.h"
#include "server/common/Log.h"

namespace server::app {

// A live backend session ticket stands for its account. The ticket is looked
// up on the backend's storage worker; the answer comes back on `chatThread`.
class TicketSessionVerifier final : public chat::SessionVerifier {
 public:
  TicketSessionVerifier(BackendHost& backend, boost::asio::any_io_executor chatThread)
      : mBackend(backend), mChatThread(std::move(chatThread)) {}

  std::optional<std::string> userIdForToken(const std::string& token) override {
    return mBackend.service()->userIdForTicket(token);
  }

  void verify(const std::string& token, Done done) override {
    auto service = mBackend.service();
    const bool queued = mBackend.tryPost([service, token, done, chatThread = mChatThread] {
      auto userId = service->userIdForTicket(token);
      boost::asio::post(chatThread, [done, userId = std::move(userId)] { done({userId, false}); });
    });
    if (!queued) {
      log::warning("chat", "a sign-in was refused: the storage worker's queue is full");
      done({std::nullopt, true});
    }
  }

 private:
  BackendHost& mBackend;
  boost::asio::any_io_executor mChatThread;
};

// The first verifier that knows the token decides; the next is asked only
// after the one before has answered.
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

  void verify(const std::string& token, Done done) override { ask(0, token, std::move(done), false); }

 private:
  void ask(std::size_t index, const std::string& token, Done done, bool unavailable) {
    if (index == mVerifiers.size()) return done({std::nullopt, unavailable});
    mVerifiers[index]->verify(token, [this, index, token, done, unavailable](chat::SessionCheck check) {
      if (check.userId) return done(std::move(check));
      ask(index + 1, token, done, unavailable || check.unavailable);
    });
  }

  std::vector<std::shared_ptr<chat::SessionVerifier>> mVerifiers;
};

}  // namespace server::app
