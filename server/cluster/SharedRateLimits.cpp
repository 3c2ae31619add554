/*
 * Answers whether a call fits its token bucket by running one Lua script in Redis over a blocking
 * connection. take borrows an idle connection or opens one, runs the script and gives the
 * connection back, or frees it when it broke. Workers share the idle list, guarded by the mutex,
 * and the atomic time before which Redis is not tried. An empty result means that Redis gave no
 * verdict.
 */
#include "server/cluster/SharedRateLimits.h"

#include <hiredis/hiredis.h>

#include <cmath>

namespace server::cluster {

namespace {

// KEYS: bucket. ARGV: per second, burst, spend (1/0). 1 when a token was
// there (and was taken when spending), else 0.
constexpr std::string_view kTake = R"lua(
local t = redis.call('TIME')
local now = tonumber(t[1]) + tonumber(t[2]) / 1000000
local rate = tonumber(ARGV[1])
local burst = tonumber(ARGV[2])
local b = redis.call('HMGET', KEYS[1], 'tokens', 'at')
local tokens = tonumber(b[1]) or burst
local at = tonumber(b[2]) or now
tokens = math.min(burst, tokens + math.max(now - at, 0) * rate)
local ok = tokens >= 1
if ARGV[3] == '1' then
  if ok then tokens = tokens - 1 end
  redis.call('HSET', KEYS[1], 'tokens', tostring(tokens), 'at', tostring(now))
  redis.call('PEXPIRE', KEYS[1], math.ceil(burst / rate * 1000) + 1000)
end
if ok then return 1 end
return 0
)lua";

// A quarter of a second, applied to connecting and then to each command, which bounds how long a
// worker is held.
constexpr timeval kTimeout{0, 250'000};

std::int64_t steadyMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

}  // namespace

SharedRateLimits::SharedRateLimits(RedisAddress address) : mAddress(std::move(address)) {}

// Frees idle connections only; a borrowed one is not in the list, so no take may still be running.
SharedRateLimits::~SharedRateLimits() {
  for (redisContext* context : mIdle) redisFree(context);
}

// The lock covers only the list, so a slow connect does not hold up other workers. The list is
// never trimmed and grows to the most connections in use at once.
redisContext* SharedRateLimits::borrow() {
  {
    std::lock_guard lock(mMutex);
    if (!mIdle.empty()) {
      redisContext* context = mIdle.back();
      mIdle.pop_back();
      return context;
    }
  }
  redisContext* context = redisConnectWithTimeout(mAddress.host.c_str(), mAddress.port, kTimeout);
  if (!context) return nullptr;
  if (context->err || redisSetTimeout(context, kTimeout) != REDIS_OK) {
    redisFree(context);
    return nullptr;
  }
  // A new connection starts on database 0; any other must be selected before the connection is
  // used.
  if (mAddress.database != 0) {
    auto* reply = static_cast<redisReply*>(redisCommand(context, "SELECT %d", mAddress.database));
    const bool selected = reply && reply->type == REDIS_REPLY_STATUS;
    if (reply) freeReplyObject(reply);
    if (!selected) {
      redisFree(context);
      return nullptr;
    }
  }
  return context;
}

void SharedRateLimits::giveBack(redisContext* context) {
  std::lock_guard lock(mMutex);
  mIdle.push_back(context);
}

// With perSecond 2 and burst 5, a bucket left at 0.5 tokens holds 2.5 a second later: the call is
// allowed and 1.5 remain when spending. Without spend nothing is written, so asking costs no
// token. An unused bucket expires after 3500 ms here, when it would be full anyway.
std::optional<bool> SharedRateLimits::take(const std::string& key, double perSecond, double burst, bool spend) {
  if (steadyMillis() < mQuietUntil.load()) return std::nullopt;
  redisContext* context = borrow();
  if (!context) {
    mQuietUntil = steadyMillis() + 1000;
    return std::nullopt;
  }
  const std::string bucket = "gr:rate:" + key;
  const std::string rate = number(perSecond);
  const std::string most = number(burst);
  const char* argv[] = {"EVAL", kTake.data(), "1", bucket.c_str(), rate.c_str(), most.c_str(), spend ? "1" : "0"};
  const std::size_t lengths[] = {4, kTake.size(), 1, bucket.size(), rate.size(), most.size(), 1};
  auto* reply = static_cast<redisReply*>(redisCommandArgv(context, 7, argv, lengths));
  if (!reply || context->err) {
    if (reply) freeReplyObject(reply);
    redisFree(context);  // a broken connection is not kept
    mQuietUntil = steadyMillis() + 1000;
    return std::nullopt;
  }
  std::optional<bool> allowed;
  // A script error leaves the result empty but the connection usable, so it is given back and no
  // quiet second starts.
  if (reply->type == REDIS_REPLY_INTEGER) allowed = reply->integer == 1;
  freeReplyObject(reply);
  giveBack(context);
  return allowed;
}

}  // namespace server::cluster
