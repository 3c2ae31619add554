#pragma once
// One connection to Redis (hiredis's asynchronous interface) run on an Asio
// I/O context: commands are written at once and their replies come back on
// that context's thread, in order. A lost connection is made again after a
// short pause, for as long as the client lives; commands given while there is
// no connection fail at once (their callback gets a reply that is not ok).
// A client may instead be a subscriber: it then only subscribes and
// unsubscribes channels, keeps its channels over reconnections and hands every
// message to onMessage. A command connection whose oldest command waits
// longer than the reply limit counts as lost (a Redis that hangs must not
// hold the joins that wait on it): it is closed, every waiting command fails
// and the connection is made again.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

struct redisAsyncContext;
struct redisReply;

namespace server::cluster {

struct RedisAddress {
  std::string host = "127.0.0.1";
  std::uint16_t port = 6379;
  int database = 0;
};

// "redis://HOST:PORT[/DB]" (an IPv6 host in brackets); nothing otherwise.
// No user or password part: a protected Redis is reached through its own
// network rules.
std::optional<RedisAddress> parseRedisUrl(const std::string& url);

struct RedisReply {
  enum class Kind { Failed, Nil, Integer, Text, Status, Error, Array };
  Kind kind = Kind::Failed;  // Failed: no connection, or it was lost before the answer
  std::int64_t integer = 0;
  std::string text;  // Text, Status and Error
  std::vector<RedisReply> elements;

  bool ok() const { return kind != Kind::Failed && kind != Kind::Error; }
  bool isNil() const { return kind == Kind::Nil; }
};

class RedisClient {
 public:
  using Done = std::function<void(const RedisReply&)>;

  RedisClient(boost::asio::io_context& io, RedisAddress address, std::string name);
  ~RedisClient();
  RedisClient(const RedisClient&) = delete;
  RedisClient& operator=(const RedisClient&) = delete;

  // Connects, and keeps connecting after every loss.
  void start();
  bool connected() const { return mConnected; }

  // Runs on every (re)connection, before any queued work: a node announces
  // itself again here (Redis may have restarted empty).
  std::function<void()> onConnected;
  // Subscriber only: a message published on one of the subscribed channels.
  std::function<void(const std::string& channel, const std::string& payload)> onMessage;

  void command(const std::vector<std::string>& args, Done done = {});
  void setReplyLimit(std::chrono::milliseconds limit) { mReplyLimit = limit; }

  // Subscriber only (a client that subscribes gives no other commands).
  void subscribe(const std::string& channel);
  void unsubscribe(const std::string& channel);

 private:
  struct Adapter;

  void connect();
  void scheduleReconnect();
  void connected(int status);
  void disconnected();
  void watchReplies();
  void send(const std::vector<std::string>& args, void (*callback)(redisAsyncContext*, void*, void*), void* data);
  static void onReply(redisAsyncContext* context, void* reply, void* data);
  static void onSubscriptionReply(redisAsyncContext* context, void* reply, void* data);
  static RedisReply convert(const redisReply* reply);

  boost::asio::io_context& mIo;
  RedisAddress mAddress;
  std::string mName;
  redisAsyncContext* mContext = nullptr;
  bool mConnected = false;
  bool mStopping = false;
  boost::asio::steady_timer mRetryTimer;
  std::chrono::milliseconds mRetryDelay{100};
  std::set<std::string> mChannels;
  std::chrono::milliseconds mReplyLimit{2000};
  std::deque<std::chrono::steady_clock::time_point> mWaiting;  // sent times of commands owed a reply
  boost::asio::steady_timer mWatchTimer;
};

}  // namespace server::cluster
