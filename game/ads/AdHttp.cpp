/*
 * Runs HTTP requests one after another on a single worker thread. get and post queue a Job under
 * the mutex; work() takes it, parses the address, lets perform() carry out the exchange on an
 * io_context made for that job, and posts the reply to the main thread's queue. Failures travel in
 * HttpReply::failure rather than as exceptions. Shared holds what the worker and the destructor
 * both touch, and its alive flag is also held by posted answers, which may run after the client is
 * gone.
 */
#include "ads/AdHttp.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <atomic>

#include "engine/net/ClientTls.h"

namespace ads {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// The mutex guards jobs, stopping and running. The alive flag is atomic and separately owned, so a
// posted answer can read it without the lock or the client.
struct AdHttp::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> jobs;
  bool stopping = false;
  asio::io_context* running = nullptr;  // the request in flight, to stop it
  std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};

std::optional<HttpTarget> parseHttpAddress(const std::string& address) {
  HttpTarget target;
  std::string rest;
  if (address.rfind("http://", 0) == 0) {
    rest = address.substr(7);
  } else if (address.rfind("https://", 0) == 0) {
    target.secure = true;
    rest = address.substr(8);
  } else {
    return std::nullopt;
  }
  const auto slash = rest.find('/');
  // Without a slash this takes the whole rest, and the target becomes "/". A rest of
  // host:8080/a?b=1 gives host, port 8080 and target /a?b=1.
  std::string authority = rest.substr(0, slash);
  target.target = slash == std::string::npos ? "/" : rest.substr(slash);
  if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
  std::string port;
  // A bracketed host contains colons itself, so the port is looked for only after the closing
  // bracket. The brackets are not kept in the host.
  if (authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string::npos) return std::nullopt;
    target.host = authority.substr(1, close - 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return std::nullopt;
      port = authority.substr(close + 2);
    }
  } else {
    const auto colon = authority.rfind(':');
    target.host = authority.substr(0, colon);
    if (colon != std::string::npos) port = authority.substr(colon + 1);
  }
  if (target.host.empty()) return std::nullopt;
  if (port.empty()) port = target.secure ? "443" : "80";
  for (char c : port)
    if (c < '0' || c > '9') return std::nullopt;
  // The length is checked first so that std::stoi cannot overflow on a long run of digits. 65535
  // passes, 65536 does not.
  if (port.size() > 5 || std::stoi(port) > 65535) return std::nullopt;
  target.port = port;
  return target;
}

// Only an address with a leading slash is joined. Slashes ending the base are dropped first, so
// base/ and /x give base/x, not base//x.
std::string resolveAddress(const std::string& base, const std::string& address) {
  if (address.empty() || address.front() != '/') return address;
  std::string joined = base;
  while (!joined.empty() && joined.back() == '/') joined.pop_back();
  joined += address;
  return joined;
}

namespace {

// One exchange on a stream that is connected (and, for TLS, shaken hands).
template <class Stream>
void exchange(Stream& stream, http::request<http::string_body>& request, HttpReply& reply, std::size_t maxBody,
              std::function<void()> finish) {
  // This function returns as soon as the write is started, so the buffer and parser are kept alive
  // by the handlers that capture them. The stream, request and reply are held by reference and
  // must outlive the exchange; they belong to perform() or its caller.
  auto buffer = std::make_shared<beast::flat_buffer>();
  auto parser = std::make_shared<http::response_parser<http::string_body>>();
  // A longer body makes the read fail, so the reply carries a failure and no partial body.
  parser->body_limit(maxBody);
  http::async_write(stream, request, [&stream, &reply, buffer, parser, finish](beast::error_code ec, std::size_t) {
    if (ec) {
      reply.failure = "send: " + ec.message();
      finish();
      return;
    }
    http::async_read(stream, *buffer, *parser,
                     [&reply, buffer, parser, finish](beast::error_code readError, std::size_t) {
                       if (readError) {
                         reply.failure = "answer: " + readError.message();
                       } else {
                         const auto& response = parser->get();
                         // Any complete answer counts as reached, a 404 included; callers have to
                         // look at status as well.
                         reply.reached = true;
                         reply.status = response.result_int();
                         reply.contentType = std::string(response[http::field::content_type]);
                         reply.body = response.body();
                       }
                       finish();
                     });
  });
}

HttpReply perform(asio::io_context& io, const HttpTarget& target, const std::string& method, const std::string& body,
                  const HttpLimits& limits) {
  HttpReply reply;
  http::request<http::string_body> request(method == "GET" ? http::verb::get : http::verb::post, target.target, 11);
  request.set(http::field::host, target.host);
  request.set(http::field::user_agent, "ginrummy");
  if (method != "GET") {
    request.set(http::field::content_type, "application/json");
    request.body() = body;
  }
  // Sets the length header from the body, so it must come after the body is filled in.
  request.prepare_payload();

  // Secured as the game's other connections are: the authorities of --ca
  // (or the system's), the host dialled, and plain only to loopback hosts
  // unless --insecure.
  const engine::net::ClientSecurity security = engine::net::defaultClientSecurity();
  // A refusal ends the request before the name is looked up or a connection opened.
  if (std::string refusal =
          engine::net::connectionRefusal({target.host, target.port, target.target, target.secure}, security);
      !refusal.empty()) {
    reply.failure = refusal;
    return reply;
  }
  tcp::resolver resolver(io);
  beast::tcp_stream plain(io);
  std::optional<engine::net::ClientTls> tls;
  std::optional<beast::ssl_stream<beast::tcp_stream>> secure;
  if (target.secure) {
    tls.emplace(security);
    std::string problem;
    asio::ssl::context* context = tls->context(problem);
    if (context == nullptr) {
      reply.failure = "TLS: " + problem;
      return reply;
    }
    secure.emplace(io, *context);
    // Must be set before the handshake, which is where the certificate is checked.
    engine::net::ClientTls::expectHost(secure->native_handle(), target.host);
  }
  beast::tcp_stream& layer = secure ? beast::get_lowest_layer(*secure) : plain;
  // Set once and not renewed, so connecting, handshake, sending and reading share one deadline.
  // The name lookup is not stopped by it, but uses up the same time.
  layer.expires_after(limits.timeout);
  bool done = false;
  auto finish = [&] { done = true; };

  resolver.async_resolve(target.host, target.port, [&](beast::error_code ec, tcp::resolver::results_type results) {
    if (ec) {
      reply.failure = "resolve: " + ec.message();
      return finish();
    }
    layer.async_connect(results, [&](beast::error_code connectError, const tcp::endpoint&) {
      if (connectError) {
        reply.failure = "connect: " + connectError.message();
        return finish();
      }
      if (!secure) return exchange(plain, request, reply, limits.maxBodyBytes, finish);
      secure->async_handshake(asio::ssl::stream_base::client, [&](beast::error_code handshakeError) {
        if (handshakeError) {
          reply.failure =
              engine::net::ClientTls::describeFailure(secure->native_handle(), "TLS: " + handshakeError.message());
          return finish();
        }
        exchange(*secure, request, reply, limits.maxBodyBytes, finish);
      });
    });
  });
  // The extra half second lets the stream's own timeout report which step failed: with 8000 ms the
  // loop ends at 8500 ms at the latest. If handlers are still pending then, they do not run later,
  // as this io_context is not run again, so their references to locals here go unused.
  io.run_for(limits.timeout + std::chrono::milliseconds(500));
  if (!done && reply.failure.empty()) reply.failure = "timed out";
  return reply;
}

}  // namespace

AdHttp::AdHttp(engine::MainThreadQueue& mainThread, HttpLimits limits)
    : mMainThread(mainThread), mLimits(limits), mShared(std::make_shared<Shared>()) {
  // Started last, when the members the worker uses are set up.
  mWorker = std::thread([this] { work(); });
}

AdHttp::~AdHttp() {
  {
    std::lock_guard lock(mShared->mutex);
    mShared->stopping = true;
    mShared->jobs.clear();
    // Makes run_for return early, even if it has not begun yet, so that join() need not wait out
    // the timeout of the exchange.
    if (mShared->running) mShared->running->stop();
  }
  mShared->alive->store(false);
  mShared->wake.notify_all();
  mWorker.join();
}

void AdHttp::get(const std::string& address, Done done) { enqueue(Job{"GET", address, {}, std::move(done)}); }

void AdHttp::post(const std::string& address, std::string jsonBody, Done done) {
  enqueue(Job{"POST", address, std::move(jsonBody), std::move(done)});
}

void AdHttp::enqueue(Job job) {
  {
    std::lock_guard lock(mShared->mutex);
    mShared->jobs.push_back(std::move(job));
  }
  mShared->wake.notify_one();
}

void AdHttp::work() {
  for (;;) {
    Job job;
    asio::io_context io;
    {
      std::unique_lock lock(mShared->mutex);
      // The predicate covers a notification sent before the wait began. Stopping is tested before
      // a job is taken, so no queued request starts during shutdown.
      mShared->wake.wait(lock, [&] { return mShared->stopping || !mShared->jobs.empty(); });
      if (mShared->stopping) return;
      job = std::move(mShared->jobs.front());
      mShared->jobs.pop_front();
      mShared->running = &io;
    }
    HttpReply reply;
    if (const auto target = parseHttpAddress(job.address)) {
      // An exception leaving the thread's function would end the program, so it becomes a failed
      // reply.
      try {
        reply = perform(io, *target, job.method, job.body, mLimits);
      } catch (const std::exception& failure) {
        reply.failure = failure.what();
      }
    } else {
      reply.failure = "not an http or https address";
    }
    {
      // The pointer is cleared under the lock before io goes out of scope at the end of this pass;
      // otherwise the destructor could stop an io_context that no longer exists.
      std::lock_guard lock(mShared->mutex);
      mShared->running = nullptr;
      if (mShared->stopping) return;
    }
    // The closure owns all it needs and does not capture this. The flag is read when the answer
    // runs, not when it is posted, so destroying the client in between drops the callback.
    mMainThread.post([alive = mShared->alive, done = std::move(job.done), reply = std::move(reply)] {
      if (alive->load() && done) done(reply);
    });
  }
}

}  // namespace ads
