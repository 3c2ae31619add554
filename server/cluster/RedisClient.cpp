/*
 * Runs one hiredis connection on an Asio I/O context and keeps it up. connect() ties the hiredis
 * context to an adapter that turns its wishes for readiness into descriptor waits; results come
 * back through static callbacks that find the client again. The times in mWaiting mirror the
 * commands still owed an answer, so the two must be kept in step: each push needs one reply
 * through onReply(). A lost, failed or silent connection leads to a delayed retry, after which the
 * remembered channels are subscribed again.
 */
#include "server/cluster/RedisClient.h"

#include <hiredis/async.h>
#include <hiredis/hiredis.h>

#include <charconv>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>

#include "server/common/Log.h"

namespace server::cluster {

namespace asio = boost::asio;

namespace {

constexpr std::chrono::milliseconds kLongestRetryDelay{1000};

// Accepts only text that is a number from end to end: "6379" passes, while "63x", "-1" and empty
// text fail. The value may already be changed when the answer is false, so it counts only on true.
bool readNumber(std::string_view text, unsigned& value, unsigned maximum) {
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && problem == std::errc() && end == text.data() + text.size() && value <= maximum;
}

}  // namespace

std::optional<RedisAddress> parseRedisUrl(const std::string& url) {
  constexpr std::string_view scheme = "redis://";
  if (!url.starts_with(scheme)) return std::nullopt;
  std::string_view rest = std::string_view(url).substr(scheme.size());
  RedisAddress address;
  if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
    unsigned database = 0;
    if (!readNumber(rest.substr(slash + 1), database, 15)) return std::nullopt;
    address.database = static_cast<int>(database);
    rest = rest.substr(0, slash);
  }
  // The last colon, because an IPv6 host contains colons itself.
  const auto colon = rest.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view host = rest.substr(0, colon);
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return std::nullopt;
    host = host.substr(1, host.size() - 2);
  }
  boost::system::error_code ec;
  asio::ip::make_address(std::string(host), ec);  // hiredis dials addresses, never names
  unsigned port = 0;
  if (ec || !readNumber(rest.substr(colon + 1), port, 65535) || port == 0) return std::nullopt;
  address.host = std::string(host);
  address.port = static_cast<std::uint16_t>(port);
  return address;
}

// hiredis's event hooks over an Asio descriptor: hiredis asks for read and
// write readiness, the descriptor waits for it on the I/O context. The fd
// stays hiredis's: it is released, never closed, when hiredis cleans up.
struct RedisClient::Adapter : std::enable_shared_from_this<Adapter> {
  Adapter(asio::io_context& io, int fd, redisAsyncContext* c) : descriptor(io, fd), context(c) {}

  asio::posix::stream_descriptor descriptor;
  redisAsyncContext* context;
  // The want flags say what hiredis asks for; reading and writing say whether a wait is pending.
  // Keeping them apart allows at most one wait in each direction, however often hiredis asks.
  bool wantRead = false;
  bool wantWrite = false;
  bool reading = false;
  bool writing = false;

  // Each wait reports once, so the handler arms the next while hiredis still wants to read.
  // Handling the data may free the context; cleanup() then clears the pointer and the last
  // armRead() does nothing. The captured shared pointer keeps the adapter itself alive through
  // this.
  void armRead() {
    if (reading || !wantRead || !context) return;
    reading = true;
    descriptor.async_wait(asio::posix::descriptor_base::wait_read,
                          [self = shared_from_this()](boost::system::error_code ec) {
                            self->reading = false;
                            if (ec || !self->context || !self->wantRead) return;
                            redisAsyncHandleRead(self->context);
                            self->armRead();
                          });
  }

  // Works like armRead(). hiredis withdraws its wish once its output is sent, which ends the loop;
  // an idle socket is nearly always writable and would otherwise wake it without pause.
  void armWrite() {
    if (writing || !wantWrite || !context) return;
    writing = true;
    descriptor.async_wait(asio::posix::descriptor_base::wait_write,
                          [self = shared_from_this()](boost::system::error_code ec) {
                            self->writing = false;
                            if (ec || !self->context || !self->wantWrite) return;
                            redisAsyncHandleWrite(self->context);
                            self->armWrite();
                          });
  }

  static Adapter& of(void* data) { return **static_cast<std::shared_ptr<Adapter>*>(data); }
  static void addRead(void* data) {
    of(data).wantRead = true;
    of(data).armRead();
  }
  static void delRead(void* data) { of(data).wantRead = false; }
  static void addWrite(void* data) {
    of(data).wantWrite = true;
    of(data).armWrite();
  }
  static void delWrite(void* data) { of(data).wantWrite = false; }
  static void cleanup(void* data) {
    auto* holder = static_cast<std::shared_ptr<Adapter>*>(data);
    Adapter& adapter = **holder;
    // Cleared first, so a wait that already completed but has not run yet finds no context and
    // leaves hiredis alone.
    adapter.context = nullptr;
    adapter.wantRead = adapter.wantWrite = false;
    boost::system::error_code ec;
    adapter.descriptor.cancel(ec);
    adapter.descriptor.release();
    delete holder;  // pending waits keep the adapter until they have run
  }
};

RedisClient::RedisClient(asio::io_context& io, RedisAddress address, std::string name)
    : mIo(io), mAddress(std::move(address)), mName(std::move(name)), mRetryTimer(io), mWatchTimer(io) {}

RedisClient::~RedisClient() {
  // Must come before the free, which runs the callbacks of the owed commands: onReply() then
  // deletes them without calling them, and disconnected() schedules no retry.
  mStopping = true;
  mRetryTimer.cancel();
  mWatchTimer.cancel();
  if (mContext) redisAsyncFree(mContext);  // replies still owed fail, unreported
  mContext = nullptr;
}

void RedisClient::start() {
  connect();
  watchReplies();
}

// Checks the oldest unanswered command at a quarter of the limit or every 250 ms, whichever is
// shorter: a limit of 400 ms means a check every 100 ms. Replies arrive in the order of the
// commands, so the front of the queue is the oldest. Subscriptions are not entered there, so a
// quiet subscriber is not taken for a hung one.
void RedisClient::watchReplies() {
  mWatchTimer.expires_after(std::min<std::chrono::milliseconds>(mReplyLimit / 4, std::chrono::milliseconds(250)));
  mWatchTimer.async_wait([this](boost::system::error_code ec) {
    if (ec || mStopping) return;
    if (mContext && mConnected && !mWaiting.empty() &&
        std::chrono::steady_clock::now() - mWaiting.front() > mReplyLimit) {
      log::warning("cluster", "Redis connection \"" + mName + "\" gave no answer for " +
                                  std::to_string(mReplyLimit.count()) + " ms; connecting again");
      // Freed, not disconnected: hiredis would wait for the owed replies.
      // The waiting commands fail and disconnected() schedules a new
      // connection.
      redisAsyncContext* hung = mContext;
      redisAsyncFree(hung);
      mContext = nullptr;
    }
    watchReplies();
  });
}

void RedisClient::connect() {
  // At most one context exists at a time, so a retry that fires while one is in use changes
  // nothing.
  if (mStopping || mContext) return;
  redisAsyncContext* context = redisAsyncConnect(mAddress.host.c_str(), mAddress.port);
  if (!context) return scheduleReconnect();
  if (context->err) {
    redisAsyncFree(context);
    return scheduleReconnect();
  }
  mContext = context;
  // The static callbacks get only the context and find the client through this pointer.
  context->data = this;
  auto adapter = std::make_shared<Adapter>(mIo, context->c.fd, context);
  // hiredis can carry only a plain pointer, so it is given a shared pointer on the heap; cleanup()
  // deletes it.
  context->ev.data = new std::shared_ptr<Adapter>(adapter);
  context->ev.addRead = &Adapter::addRead;
  context->ev.delRead = &Adapter::delRead;
  context->ev.addWrite = &Adapter::addWrite;
  context->ev.delWrite = &Adapter::delWrite;
  context->ev.cleanup = &Adapter::cleanup;
  // Called only for a connection that had been made; a failed attempt is reported to connected()
  // with its status instead.
  redisAsyncSetDisconnectCallback(
      context, [](const redisAsyncContext* c, int) { static_cast<RedisClient*>(c->data)->disconnected(); });
  // Set last: hiredis learns that the connection is made from the first
  // write readiness, which this asks for.
  redisAsyncSetConnectCallback(
      context, [](const redisAsyncContext* c, int status) { static_cast<RedisClient*>(c->data)->connected(status); });
}

// Waits the current delay and doubles it for the next attempt. After a connection that worked, the
// waits are 100, 200, 400, 800 and then 1000 ms each.
void RedisClient::scheduleReconnect() {
  if (mStopping) return;
  mRetryTimer.expires_after(mRetryDelay);
  mRetryDelay = std::min(mRetryDelay * 2, kLongestRetryDelay);
  mRetryTimer.async_wait([this](boost::system::error_code ec) {
    if (!ec) connect();
  });
}

void RedisClient::connected(int status) {
  if (status != REDIS_OK) {
    mContext = nullptr;  // hiredis frees it after this returns
    return scheduleReconnect();
  }
  // Set before the calls below, because command() turns everything away until it is true.
  mConnected = true;
  mRetryDelay = std::chrono::milliseconds(100);
  log::info("cluster",
            "Redis connection \"" + mName + "\" to " + mAddress.host + ":" + std::to_string(mAddress.port) + " is up");
  if (mAddress.database != 0) {
    // send() does not record the time itself, while onReply() removes one entry per reply, so it
    // is added by hand. SELECT goes out first, so that all later commands act on the chosen
    // database.
    mWaiting.push_back(std::chrono::steady_clock::now());
    send({"SELECT", std::to_string(mAddress.database)}, &onReply, nullptr);
  }
  // Redis forgets subscriptions with the connection, so the whole set is sent again, including
  // channels added while it was down.
  for (const auto& channel : mChannels) send({"SUBSCRIBE", channel}, &onSubscriptionReply, this);
  if (onConnected) onConnected();
}

// hiredis frees the context itself after this call, so the pointer is only dropped. Times left in
// the queue belong to the old connection and would make the new one look hung.
void RedisClient::disconnected() {
  const bool wasConnected = mConnected;
  mConnected = false;
  mContext = nullptr;
  mWaiting.clear();
  if (mStopping) return;
  if (wasConnected) log::warning("cluster", "Redis connection \"" + mName + "\" lost; connecting again");
  scheduleReconnect();
}

// Needs a context that is not null. hiredis copies the arguments into its output buffer, so they
// need not outlive the call. It records no time: a caller that passes onReply must do so first.
void RedisClient::send(const std::vector<std::string>& args, void (*callback)(redisAsyncContext*, void*, void*),
                       void* data) {
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (const auto& arg : args) {
    argv.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  redisAsyncCommandArgv(mContext, callback, data, static_cast<int>(argv.size()), argv.data(), lengths.data());
}

void RedisClient::command(const std::vector<std::string>& args, Done done) {
  if (!mConnected || !mContext) {
    // Without a connection the command is dropped, not kept for later. The empty reply is posted,
    // so `done` does not run inside the caller's own call.
    if (done) asio::post(mIo, [done = std::move(done)] { done(RedisReply{}); });
    return;
  }
  mWaiting.push_back(std::chrono::steady_clock::now());
  // The heap copy belongs to onReply(), which deletes it whether or not it calls it.
  send(args, &onReply, done ? new Done(std::move(done)) : nullptr);
}

// Also runs with a null reply when the connection ends with commands still owed; convert() turns
// that into an empty RedisReply.
void RedisClient::onReply(redisAsyncContext* context, void* reply, void* data) {
  auto* client = static_cast<RedisClient*>(context->data);
  if (!client->mWaiting.empty()) client->mWaiting.pop_front();
  auto* done = static_cast<Done*>(data);
  if (!done) return;
  if (!client->mStopping) (*done)(convert(static_cast<const redisReply*>(reply)));
  delete done;
}

void RedisClient::subscribe(const std::string& channel) {
  // The set is the lasting record: a channel added while disconnected is sent by connected(), and
  // a repeated call sends nothing.
  if (!mChannels.insert(channel).second) return;
  if (mConnected && mContext) send({"SUBSCRIBE", channel}, &onSubscriptionReply, this);
}

void RedisClient::unsubscribe(const std::string& channel) {
  // Erased even when disconnected, so the next connection does not subscribe to it again.
  if (mChannels.erase(channel) == 0) return;
  if (mConnected && mContext) send({"UNSUBSCRIBE", channel}, &onSubscriptionReply, this);
}

// Gets confirmations as well as messages. Both are arrays of three, but a confirmation starts with
// "subscribe" or "unsubscribe" and ends in a count, so the first element decides. A null reply
// marks the end of the connection and is ignored.
void RedisClient::onSubscriptionReply(redisAsyncContext*, void* reply, void* data) {
  auto* client = static_cast<RedisClient*>(data);
  const auto* message = static_cast<const redisReply*>(reply);
  if (client->mStopping || !message || message->type != REDIS_REPLY_ARRAY || message->elements != 3) return;
  const redisReply* kind = message->element[0];
  if (kind->type != REDIS_REPLY_STRING || std::string_view(kind->str, kind->len) != "message") return;
  const redisReply* channel = message->element[1];
  const redisReply* payload = message->element[2];
  if (channel->type != REDIS_REPLY_STRING || payload->type != REDIS_REPLY_STRING) return;
  if (client->onMessage) {
    // Copied by length, so a payload may hold zero bytes and outlives the reply.
    client->onMessage(std::string(channel->str, channel->len), std::string(payload->str, payload->len));
  }
}

// Makes a deep copy, because hiredis frees its reply once the callback returns. A null reply or a
// type not listed keeps the kind a new RedisReply starts with.
RedisReply RedisClient::convert(const redisReply* reply) {
  RedisReply out;
  if (!reply) return out;
  switch (reply->type) {
    case REDIS_REPLY_NIL: out.kind = RedisReply::Kind::Nil; break;
    case REDIS_REPLY_INTEGER:
      out.kind = RedisReply::Kind::Integer;
      out.integer = reply->integer;
      break;
    case REDIS_REPLY_STRING:
      out.kind = RedisReply::Kind::Text;
      out.text.assign(reply->str, reply->len);
      break;
    case REDIS_REPLY_STATUS:
      out.kind = RedisReply::Kind::Status;
      out.text.assign(reply->str, reply->len);
      break;
    case REDIS_REPLY_ERROR:
      out.kind = RedisReply::Kind::Error;
      out.text.assign(reply->str, reply->len);
      break;
    case REDIS_REPLY_ARRAY:
      out.kind = RedisReply::Kind::Array;
      // Calls itself for each element, so nested arrays keep their shape and order.
      for (std::size_t i = 0; i < reply->elements; ++i) out.elements.push_back(convert(reply->element[i]));
      break;
    default: break;
  }
  return out;
}

}  // namespace server::cluster
