#pragma once
// Three ginrummy-server nodes in the test process sharing a private Redis,
// with a short heartbeat so that a node's loss shows within a second.
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/room/RoomTestSupport.h"
#include "tests/server/support/RedisServer.h"
#include "tests/server/support/TestServer.h"

namespace servertest {

inline server::app::ServerOptions nodeOptions(const RedisServer& redis, const std::string& id) {
  server::app::ServerOptions options = testOptions();
  options.redisUrl = redis.url();
  options.nodeId = id;
  options.heartbeatInterval = std::chrono::milliseconds(100);
  options.heartbeatExpiry = std::chrono::milliseconds(600);
  return options;
}

// A synchronous look into the Redis the nodes share; each look connects
// afresh, so it survives a restart of Redis.
class RedisProbe {
 public:
  explicit RedisProbe(std::uint16_t port) : mPort(port) {}

  // The keys matching a pattern (KEYS is fine on a test's small Redis).
  std::vector<std::string> keys(const std::string& pattern) const {
    std::vector<std::string> found;
    ask("KEYS", pattern, [&found](const redisReply& reply) {
      if (reply.type != REDIS_REPLY_ARRAY) return;
      for (std::size_t i = 0; i < reply.elements; ++i) found.emplace_back(reply.element[i]->str);
    });
    return found;
  }

  // Runs one command (its reply is not read).
  void run(const std::vector<std::string>& argv) const {
    redisContext* context = redisConnect("127.0.0.1", mPort);
    if (!context) return;
    std::vector<const char*> args;
    std::vector<std::size_t> lengths;
    for (const auto& arg : argv) {
      args.push_back(arg.data());
      lengths.push_back(arg.size());
    }
    if (!context->err) {
      if (auto* reply = redisCommandArgv(context, static_cast<int>(args.size()), args.data(), lengths.data())) {
        freeReplyObject(reply);
      }
    }
    redisFree(context);
  }

  // Forgets the command counts of INFO commandstats.
  void resetCommandCounts() const {
    ask("CONFIG", "RESETSTAT", [](const redisReply&) {});
  }

  // How often Redis ran `command` (lower case) since the last reset, the
  // commands scripts ran included.
  long long commandCount(const std::string& command) const {
    long long count = 0;
    ask("INFO", "commandstats", [&](const redisReply& reply) {
      if (reply.type != REDIS_REPLY_STRING) return;
      const std::string info(reply.str, reply.len);
      const std::string key = "cmdstat_" + command + ":calls=";
      const auto at = info.find(key);
      if (at != std::string::npos) count = std::stoll(info.substr(at + key.size()));
    });
    return count;
  }

  // How many connections (nodes) subscribe the pub/sub channel.
  long long subscribers(const std::string& channel) const {
    long long count = 0;
    ask("PUBSUB NUMSUB", channel, [&count](const redisReply& reply) {
      if (reply.type == REDIS_REPLY_ARRAY && reply.elements == 2) count = reply.element[1]->integer;
    });
    return count;
  }

 private:
  void ask(const char* command, const std::string& argument, const std::function<void(const redisReply&)>& read) const {
    redisContext* context = redisConnect("127.0.0.1", mPort);
    if (!context) return;
    const std::string format = std::string(command) + " %s";
    auto* reply =
        context->err ? nullptr : static_cast<redisReply*>(redisCommand(context, format.c_str(), argument.c_str()));
    if (reply) {
      read(*reply);
      freeReplyObject(reply);
    }
    redisFree(context);
  }

 private:
  std::uint16_t mPort;
};

// Polls `done` for up to `timeout`.
inline bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

// The port in a relay address "ws://127.0.0.1:PORT/relay".
inline std::uint16_t portOf(const std::string& url) {
  const auto colon = url.rfind(':');
  return static_cast<std::uint16_t>(std::stoi(url.substr(colon + 1, url.find('/', colon) - colon - 1)));
}

class ThreeNodes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(eventually([this] { return probe.keys("gr:node:*").size() == 3; })) << "the nodes never announced";
  }

  RedisServer redis;
  RedisProbe probe{redis.port()};
  std::unique_ptr<TestServer> a = std::make_unique<TestServer>(nodeOptions(redis, "a"));
  std::unique_ptr<TestServer> b = std::make_unique<TestServer>(nodeOptions(redis, "b"));
  std::unique_ptr<TestServer> c = std::make_unique<TestServer>(nodeOptions(redis, "c"));
};

}  // namespace servertest
