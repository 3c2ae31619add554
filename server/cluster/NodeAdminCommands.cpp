/*
 * Adds an admin command that asks Redis directly which nodes are alive, without joining them as a
 * node. It reads the set of announced IDs, fetches each one's heartbeat, and prints those that
 * still have one with their count of shared rooms added. The calls block, one question after the
 * other.
 */
#include "server/cluster/NodeAdminCommands.h"

#include <hiredis/hiredis.h>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <ostream>

#include "server/cluster/ClusterKeys.h"
#include "server/cluster/ClusterNode.h"
#include "server/cluster/RedisClient.h"

namespace server::cluster {

namespace {

using Json = nlohmann::json;

// One blocking connection for the command's few questions.
class Connection {
 public:
  explicit Connection(const RedisAddress& address) {
    const timeval timeout{5, 0};
    mContext = redisConnectWithTimeout(address.host.c_str(), address.port, timeout);
    if (!mContext || mContext->err) {
      throw std::runtime_error("cannot reach Redis at " + address.host + ":" + std::to_string(address.port) +
                               (mContext ? std::string(": ") + mContext->errstr : std::string()));
    }
    // The connect timeout covers only the dialling; this one limits each later question to the
    // same five seconds.
    redisSetTimeout(mContext, timeout);
    if (address.database != 0) ask({"SELECT", std::to_string(address.database)});
  }
  ~Connection() { redisFree(mContext); }
  // The context is freed in the destructor, so a copy would free it twice.
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Sends each argument with its length, so spaces or zero bytes need no quoting. No reply at all
  // throws, but an error reported by Redis comes back as an ordinary reply, so callers must check
  // its type. The pointer frees the reply.
  std::unique_ptr<redisReply, void (*)(void*)> ask(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const auto& arg : args) {
      argv.push_back(arg.data());
      lengths.push_back(arg.size());
    }
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(mContext, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    if (!reply) throw std::runtime_error("Redis did not answer");
    return {reply, freeReplyObject};
  }

 private:
  redisContext* mContext = nullptr;
};

backend::AdminCommands::Run listNodes(CLI::App& command) {
  // Shared because the option is bound here but filled in when the command line is parsed, and
  // read when the returned function runs, after this function has ended.
  auto url = std::make_shared<std::string>();
  command.add_option("--redis", *url, "the Redis the nodes share")->type_name("URL")->required();
  return [url](const backend::AdminContext& context) {
    const auto address = parseRedisUrl(*url);
    if (!address) throw backend::AdminUsageError("--redis: expected redis://HOST:PORT with an IP address");
    Connection redis(*address);
    std::vector<std::string> ids;
    const auto members = redis.ask({"SMEMBERS", keys::nodes});
    // The type is tested in the loop condition, so a reply that is not an array gives no IDs and
    // the command prints nothing.
    for (std::size_t i = 0; members->type == REDIS_REPLY_ARRAY && i < members->elements; ++i) {
      ids.emplace_back(members->element[i]->str, members->element[i]->len);
    }
    // Redis returns set members in no fixed order; sorting makes the output repeatable.
    std::sort(ids.begin(), ids.end());
    for (const auto& id : ids) {
      if (!validNodeId(id)) continue;
      const auto beat = redis.ask({"GET", keys::node(id)});
      if (beat->type != REDIS_REPLY_STRING) continue;  // gone: its heartbeat expired
      Json node = Json::parse(std::string(beat->str, beat->len), nullptr, false);
      if (!node.is_object()) continue;
      const auto rooms = redis.ask({"SCARD", keys::nodeRooms(id)});
      // A missing set counts as 0 in Redis, and any reply that is not an integer is shown as 0
      // too.
      node["sharedRooms"] = rooms->type == REDIS_REPLY_INTEGER ? rooms->integer : 0;
      context.out << node.dump() << "\n";
    }
  };
}

}  // namespace

void addNodeAdminCommands(backend::AdminCommands& commands) {
  commands.add("nodes", "the live nodes sharing a Redis",
               "  nodes --redis URL               list the live nodes of that Redis, one JSON object a line:\n"
               "                                  id, relay address, rooms, relay clients, chat users\n",
               listNodes);
}

}  // namespace server::cluster
