/*
 * Assembles the whole server and runs its life from listening to exit. The constructor builds the
 * services and registers endpoints and routes; start() opens the listener, joins the cluster when
 * Redis is configured and arms the timers; run() then drives the I/O threads. Timers, signals,
 * stop() and certificate reloads all act through handlers on the first I/O context, which is how
 * they share the stopping flag without a lock. Shutdown closes the connections, waits briefly for
 * them to go and stops the threads, after which run() ends what is left.
 */
#include "server/app/ServerApp.h"

#include <unistd.h>

#include <csignal>
#include <stdexcept>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include "protocol/chat/ChatProtocol.h"
#include "protocol/room/RoomProtocol.h"
#include "server/app/BackendHost.h"
#include "server/app/SessionVerifiers.h"
#include "server/backend/BackendOptions.h"
#include "server/chat/DevSessionVerifier.h"
#include "server/cluster/ClusterNode.h"
#include "server/cluster/SharedChatBus.h"
#include "server/cluster/SharedRateLimits.h"
#include "server/cluster/SharedRoomDirectory.h"
#include "server/common/Log.h"
#include "server/net/Listener.h"
#include "server/net/TlsCredentials.h"
#include "server/net/WebSocketHub.h"

namespace server::app {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Without a backend the chat service can check only development identities
// (and, without --dev-auth, refuses everyone with a clear reason).
std::shared_ptr<chat::SessionVerifier> chooseVerifier(const ServerOptions& options, BackendHost* backend,
                                                      asio::io_context& io) {
  // Development identities are added beside the backend's tickets, not instead of them. The chain
  // is built only when both apply, and the result is null when neither does.
  std::vector<std::shared_ptr<chat::SessionVerifier>> verifiers;
  if (backend) verifiers.push_back(std::make_shared<TicketSessionVerifier>(*backend, io.get_executor()));
  if (options.devAuth) verifiers.push_back(std::make_shared<chat::DevSessionVerifier>());
  if (verifiers.empty()) return nullptr;
  if (verifiers.size() == 1) return verifiers.front();
  return std::make_shared<ChainedSessionVerifier>(std::move(verifiers));
}

std::unique_ptr<BackendHost> makeBackend(const ServerOptions& options) {
  // Either a database address or a data directory is enough to ask for a backend; with neither the
  // server runs without one.
  if (options.databaseUrl.empty() && options.dataDir.empty()) return nullptr;
  const backend::BackendOptions where{options.databaseUrl, options.dataDir, options.devSocial};
  auto host =
      std::make_unique<BackendHost>(backend::resolvedDatabaseUrl(where), options.devSocial,
                                    options.maxQueuedStorageCalls, options.storageWorkers, options.backendLimits);
  host->setServedOverTls(!options.tlsCertificate.empty());
  return host;
}

// Where the other nodes send clients to reach this one's relay.
std::string relayUrlOf(const ServerOptions& options, const std::string& host, std::uint16_t port) {
  std::string url = options.tlsCertificate.empty() ? "ws://" : "wss://";
  if (!options.publicAddress.empty()) {
    url += options.publicAddress;
  } else {
    url += host.find(':') == std::string::npos ? host : "[" + host + "]";
    url += ":" + std::to_string(port);
  }
  url += protocol::room::path;
  return url;
}

std::string defaultNodeId(std::uint16_t port) {
  char name[64] = {};
  // One byte less than the buffer is offered, so the zeroed last byte still ends the name if it is
  // cut.
  gethostname(name, sizeof name - 1);
  std::string id;
  for (const char c : std::string(name)) {
    // Characters are tested one at a time, so those a node id may not hold are dropped and the
    // rest of the host name stays.
    if (cluster::validNodeId(std::string(1, c))) id += c;
  }
  if (id.empty()) id = "node";
  // The port tells apart several nodes on one host. The name is cut to 24 characters, so with a
  // five-digit port the id has at most 30.
  id = id.substr(0, 24) + "-" + std::to_string(port);
  return id;
}

}  // namespace

// Holds every part of the server, and the order of the members matters: they are built from top to
// bottom and destroyed in reverse. `options` comes first because the others are configured from
// it, and `backend` precedes `chat`, whose verifier refers to it. Keep the initialiser list and
// the declarations in step when adding a member.
struct ServerApp::Impl {
  explicit Impl(ServerOptions opts)
      : options(std::move(opts)),
        threads(options.ioThreads > 0 ? options.ioThreads : net::IoThreads::defaultCount()),
        io(threads.context(0)),
        rateClock(options.rateClock ? options.rateClock : std::make_shared<base::SteadyClock>()),
        backend(makeBackend(options)),
        hub(*rateClock, &threads),
        rooms(*rateClock, options.roomLimits, &threads),
        chat(chooseVerifier(options, backend.get(), io), *rateClock, options.chatLimits),
        tls(options.tlsCertificate.empty()
                ? nullptr
                : std::make_unique<net::TlsCredentials>(options.tlsCertificate, options.tlsKey)),
        signals(io),
        reloadSignals(io),
        shutdownTimer(io),
        idleTimer(io),
        exitTimer(io) {}

  ServerOptions options;
  // The connections are dealt out over the I/O threads; the first (`io`)
  // also runs the listener, the timers, the chat and the cluster's Redis
  // connections.
  net::IoThreads threads;
  // Refers into `threads`, so it must be declared after it.
  asio::io_context& io;
  std::shared_ptr<const base::MonotonicClock> rateClock;
  // After `threads`: the worker is joined before the contexts it posts to go.
  std::unique_ptr<BackendHost> backend;
  HttpRouter router;
  net::WebSocketHub hub;
  room::RoomService rooms;
  chat::ChatService chat;
  std::unique_ptr<net::TlsCredentials> tls;  // only with --tls-cert and --tls-key
  std::shared_ptr<net::Listener> listener;
  asio::signal_set signals;
  asio::signal_set reloadSignals;
  asio::steady_timer shutdownTimer;
  asio::steady_timer idleTimer;
  asio::steady_timer exitTimer;
  // Only with --redis; after the services, so that it goes first.
  std::unique_ptr<cluster::ClusterNode> node;
  std::unique_ptr<cluster::SharedRoomDirectory> directory;
  std::unique_ptr<cluster::SharedChatBus> chatBus;
  // Set by start() before the first idle check; left at its default, the span since the last
  // client would be measured from the clock's epoch.
  std::chrono::steady_clock::time_point lastClientSeen{};
  // A plain bool is enough because it is read and written only in handlers on `io`.
  bool stopping = false;

  // With --exit-when-idle: looks once a second whether a client is connected
  // and shuts down once none has been for the whole span.
  void watchForIdleExit() {
    // Zero or less turns the idle exit off.
    if (options.exitWhenIdle.count() <= 0) return;
    exitTimer.expires_after(std::chrono::seconds(1));
    exitTimer.async_wait([this](boost::system::error_code ec) {
      // Cancelling a timer does not recall a handler that is already queued, so `stopping` is
      // checked as well as the error code.
      if (ec || stopping) return;
      const auto now = std::chrono::steady_clock::now();
      // While anyone is connected the mark moves along with the clock. With a span of 60 s and a
      // client last seen at 100 s, the first check at or after 160 s shuts down.
      if (hub.openCount() > 0) lastClientSeen = now;
      if (now - lastClientSeen >= options.exitWhenIdle) {
        log::info("server", "no client for " + std::to_string(options.exitWhenIdle.count()) + " s");
        beginShutdown();
        return;
      }
      watchForIdleExit();
    });
  }

  // Sweeps often enough that a connection goes at most a quarter of its
  // limit past it.
  void sweepIdleConnections() {
    // An idle limit of 10 s would give 2.5 s and is held to 1 s; a limit of 2 s gives a sweep
    // every 500 ms.
    const auto interval = std::min<std::chrono::milliseconds>(std::chrono::seconds(1), hub.shortestIdleLimit() / 4);
    idleTimer.expires_after(interval);
    idleTimer.async_wait([this](boost::system::error_code ec) {
      if (ec || stopping) return;
      // The hub was built with this same clock, so the time passed here is comparable with its
      // own.
      hub.closeIdle(rateClock->now());
      sweepIdleConnections();
    });
  }

  // Needs an open listener: the node's default id and its relay address use the port really bound,
  // which matters when port 0 asked the system to choose one.
  void joinCluster() {
    const auto address = listener->localEndpoint();
    cluster::NodeOptions nodeOptions;
    nodeOptions.id = options.nodeId.empty() ? defaultNodeId(address.port()) : options.nodeId;
    nodeOptions.relayUrl = relayUrlOf(options, address.address().to_string(), address.port());
    nodeOptions.heartbeatInterval = options.heartbeatInterval;
    nodeOptions.heartbeatExpiry = options.heartbeatExpiry;
    node = std::make_unique<cluster::ClusterNode>(io, *cluster::parseRedisUrl(options.redisUrl), nodeOptions);
    // The counts are read whenever the callback is called, not now.
    node->setDescription([this] {
      return nlohmann::json{{"rooms", rooms.roomCount()},
                            {"relayClients", rooms.clientCount()},
                            {"chatUsers", chat.userCount()},
                            {"connections", hub.openCount()}};
    });
    // The directory and the bus are built on the node and handed to the services before it starts,
    // so both services are connected to the cluster by then. Being declared after the node, they
    // are also destroyed before it.
    directory = std::make_unique<cluster::SharedRoomDirectory>(*node);
    rooms.setDirectory(directory.get(), nodeOptions.id);
    chatBus = std::make_unique<cluster::SharedChatBus>(*node);
    chat.setBus(chatBus.get());
    node->start();
    log::info("server", "node " + nodeOptions.id + " of the Redis at " + options.redisUrl + ", reached at " +
                            nodeOptions.relayUrl);
  }

  void reloadCertificates() {
    if (!tls) return;
    // reload() returns an empty text on success and otherwise the reason, which is logged while
    // the server carries on.
    const std::string problem = tls->reload();
    if (problem.empty()) {
      log::info("server", "TLS certificate and key read again");
    } else {
      log::error("server", "TLS certificate kept: " + problem);
    }
  }

  void reloadOnHangUp() {
    // One wait delivers one signal, so the handler arms the next wait itself; without that a
    // second SIGHUP would not be handled.
    reloadSignals.async_wait([this](boost::system::error_code ec, int) {
      if (ec || stopping) return;
      reloadCertificates();
      reloadOnHangUp();
    });
  }

  // Runs on the first I/O context and only once, since a signal, stop() and the idle exit may each
  // ask for it. The listener stops and the node leaves before the clients are closed, so the
  // server is no longer taking or being sent new ones while it empties. Cancelling the waits keeps
  // the signal sets and the periodic timers from holding work in the context.
  void beginShutdown() {
    if (stopping) return;
    stopping = true;
    log::info("server", "shutting down");
    if (listener) listener->stop();
    if (node) node->leave();
    signals.cancel();
    reloadSignals.cancel();
    idleTimer.cancel();
    exitTimer.cancel();
    hub.closeAll(net::CloseCode::GoingAway, "server shutting down");
    // Clients get up to two seconds to finish the close.
    waitForConnections(std::chrono::steady_clock::now() + std::chrono::seconds(2));
  }

  // Looks again every 20 ms until no connection is open or the deadline has passed, so an empty
  // server stops at once and an unresponsive client cannot hold it up beyond the limit.
  void waitForConnections(std::chrono::steady_clock::time_point deadline) {
    if (hub.openCount() == 0 || std::chrono::steady_clock::now() >= deadline) {
      threads.stop();
      return;
    }
    shutdownTimer.expires_after(std::chrono::milliseconds(20));
    shutdownTimer.async_wait([this, deadline](boost::system::error_code ec) {
      if (!ec) waitForConnections(deadline);
    });
  }
};

ServerApp::ServerApp(ServerOptions options) : mImpl(std::make_unique<Impl>(std::move(options))) {
  net::WebSocketLimits limits;
  // Read from the stored copy, because `options` was moved from above.
  limits.idleLimit = mImpl->options.idleLimit;
  mImpl->hub.addEndpoint(std::string(protocol::room::path), {"relay", &mImpl->rooms, limits, std::nullopt});
  // The chat runs on the first thread, where its bus and sign-in answers come.
  mImpl->hub.addEndpoint(std::string(protocol::chat::path), {"chat", &mImpl->chat, limits, 0});
  if (mImpl->backend && !mImpl->options.redisUrl.empty()) {
    // Before any call: a client's limits count on every node alike.
    mImpl->backend->service()->shareRateLimits(
        std::make_shared<cluster::SharedRateLimits>(*cluster::parseRedisUrl(mImpl->options.redisUrl)));
  }
  if (mImpl->backend) mImpl->backend->registerRoutes(mImpl->router);
}

// Defined here, where Impl is a complete type, as deleting it requires.
ServerApp::~ServerApp() = default;

// The order matters: the listener must exist before joinCluster() reads its endpoint, and the idle
// mark must be set before the watch begins. Failing to open the listener throws a runtime_error
// naming the host and port; an address that does not parse is reported the same way, since
// make_address throws the same exception type.
void ServerApp::start() {
  const auto& options = mImpl->options;
  try {
    const tcp::endpoint endpoint(asio::ip::make_address(options.listenHost), options.listenPort);
    net::HttpLimits httpLimits;
    httpLimits.maxConnectionsPerAddress = options.maxConnectionsPerAddress;
    mImpl->listener =
        std::make_shared<net::Listener>(mImpl->io, endpoint, mImpl->router, mImpl->hub, httpLimits, mImpl->tls.get());
  } catch (const boost::system::system_error& e) {
    throw std::runtime_error("cannot listen on " + options.listenHost + ":" + std::to_string(options.listenPort) +
                             ": " + e.code().message());
  }
  mImpl->listener->start();
  if (!options.redisUrl.empty()) mImpl->joinCluster();
  mImpl->sweepIdleConnections();
  // The span counts from the start, so a server that no client ever reaches also exits.
  mImpl->lastClientSeen = std::chrono::steady_clock::now();
  mImpl->watchForIdleExit();
}

// Valid only after start(), which creates the listener; the same holds for port().
std::string ServerApp::host() const { return mImpl->listener->localEndpoint().address().to_string(); }

std::uint16_t ServerApp::port() const { return mImpl->listener->localEndpoint().port(); }

void ServerApp::run() {
  mImpl->threads.run();
  // A connection moved between threads holds parts of both: every one still
  // open ends now, and what that sets off runs, before any thread's context goes.
  for (int round = 0; round < 100; ++round) {
    mImpl->hub.abortAll();
    if (mImpl->threads.poll() == 0) break;
  }
}

std::size_t ServerApp::ioThreadCount() const { return mImpl->threads.size(); }

void ServerApp::stop() {
  // Posting moves the shutdown onto the first I/O context, so the caller may be on another thread,
  // and the call returns before the shutdown has begun. The handler holds a bare pointer, so this
  // object must outlive the run.
  asio::post(mImpl->io, [impl = mImpl.get()] { impl->beginShutdown(); });
}

void ServerApp::stopOnSignals() {
  mImpl->signals.add(SIGINT);
  mImpl->signals.add(SIGTERM);
  mImpl->signals.async_wait([impl = mImpl.get()](boost::system::error_code ec, int signal) {
    // beginShutdown() cancels this wait when the shutdown was started another way, and the handler
    // then has nothing to do.
    if (ec) return;
    log::info("server", "received signal " + std::to_string(signal));
    impl->beginShutdown();
  });
  // SIGHUP has a signal set of its own because its wait is renewed after each signal, while the
  // one above is used once.
  mImpl->reloadSignals.add(SIGHUP);
  mImpl->reloadOnHangUp();
}

void ServerApp::reloadCertificates() {
  // Posted like stop(), so a reload asked for here and one set off by SIGHUP run on the same
  // context.
  asio::post(mImpl->io, [impl = mImpl.get()] { impl->reloadCertificates(); });
}

// These refer to the live parts inside Impl and are valid only as long as this object.
HttpRouter& ServerApp::router() { return mImpl->router; }
chat::ChatService& ServerApp::chat() { return mImpl->chat; }
room::RoomService& ServerApp::rooms() { return mImpl->rooms; }

}  // namespace server::app
