#pragma once
// Players of the chat tests: each logs in to a real ginrummy-server's backend
// through the backend client, and a chat manager of its own signs in to the
// chat service with that session and asks the same backend for its friends.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/MainThreadQueue.h"
#include "engine/net/BackendClient.h"
#include "engine/net/IoThread.h"
#include "online/ChatManager.h"
#include "tests/server/support/TestServer.h"

namespace chattest {

// Relay, chat and backend (SQLite in `dataDir`) on one loopback port.
inline server::app::ServerOptions chatServerOptions(const std::filesystem::path& dataDir) {
  auto options = servertest::testOptions();
  options.dataDir = dataDir;
  options.devAuth = false;  // only real sessions sign in to the chat
  return options;
}

using Until = std::function<bool(const std::function<bool()>& done, double seconds)>;

struct ChatPlayer {
  ChatPlayer(engine::net::IoThread& io, engine::MainThreadQueue& queue) : backend(io, queue) {}

  // Logs in as `customId` (making the account) and names it `displayName`.
  void logIn(std::uint16_t port, const std::string& customId, const std::string& displayName, const Until& until) {
    ASSERT_TRUE(backend.setServer("http://127.0.0.1:" + std::to_string(port)));
    bool answered = false, ok = false;
    backend.loginWithCustomId(customId, true, [&](const engine::net::BackendResult& r) {
      answered = true;
      ok = r.ok();
    });
    ASSERT_TRUE(until([&] { return answered; }, 10.0));
    ASSERT_TRUE(ok);
    answered = false;
    backend.updateDisplayName(displayName, [&](const engine::net::BackendResult&) { answered = true; });
    ASSERT_TRUE(until([&] { return answered; }, 10.0));
    id = backend.accountId();
    name = displayName;
    url = "ws://127.0.0.1:" + std::to_string(port);
  }

  // What the game's login would hand the chat manager.
  void bind(online::ChatManager& manager) {
    chat = &manager;
    manager.credentials = [this]() -> std::optional<online::ChatManager::Credentials> {
      if (!backend.isLoggedIn()) return std::nullopt;
      return online::ChatManager::Credentials{url, backend.sessionTicket()};
    };
    manager.playerName = [this] { return name; };
    manager.fetchFriends = [this](online::ChatManager::FriendsAnswer answer) {
      backend.getFriendsList(true, [answer](const engine::net::BackendResult& r) {
        std::vector<game::FriendEntry> friends;
        if (r.ok()) {
          for (const auto& row : r.data.value("friends", nlohmann::json::array()))
            friends.push_back({row.value("accountId", ""), row.value("displayName", ""), row.value("avatarUrl", "")});
        }
        answer(r.ok(), friends);
      });
    };
    manager.addBackendFriend = [this](const std::string& friendId) {
      backend.addFriend(friendId, [](const engine::net::BackendResult&) {});
    };
    manager.onGameNotificationEvent.subscribe([this](const std::string& text) { notices.push_back(text); });
  }

  engine::net::BackendClient backend;
  online::ChatManager* chat = nullptr;
  std::string id, name, url;
  std::vector<std::string> notices;
};

}  // namespace chattest
