/*
 * Accepts TCP connections one at a time, admits each against its address's count and passes it to
 * an HTTP session, directly or after a TLS handshake. onAccept() may move the socket to another
 * I/O thread, posts serve() there and goes back to accepting. The address token travels beside the
 * socket through each step, so a connection dropped on the way gives its place back. Pending
 * handlers hold the listener through shared_from_this(), so a shared_ptr must own it before
 * start().
 */
#include "server/net/Listener.h"

#include <boost/asio/post.hpp>

#include "server/common/Log.h"

namespace server::net {

namespace beast = boost::beast;
using tcp = boost::asio::ip::tcp;

namespace {

// A client that connects and never finishes its handshake holds a socket no longer.
constexpr std::chrono::seconds kHandshakeTimeout{10};

}  // namespace

Listener::Listener(boost::asio::io_context& io, const tcp::endpoint& endpoint, const HttpRouter& router,
                   WebSocketHub& hub, HttpLimits limits, const TlsCredentials* tls)
    : mAcceptor(io),
      mRetryTimer(io),
      mRouter(router),
      mHub(hub),
      mLimits(limits),
      mPerAddress(limits.maxConnectionsPerAddress),
      mTls(tls) {
  mAcceptor.open(endpoint.protocol());
  // Must be set before the bind: it lets a restarted server take its port while old connections
  // linger in TIME_WAIT. These calls throw on failure, so a port in use ends construction.
  mAcceptor.set_option(boost::asio::socket_base::reuse_address(true));
  mAcceptor.bind(endpoint);
  mAcceptor.listen(boost::asio::socket_base::max_listen_connections);
}

void Listener::start() { acceptNext(); }

void Listener::stop() {
  // Set before the close, so that an accept already completed but not yet handled finds it and
  // does not continue the loop.
  mStopped = true;
  beast::error_code ignored;
  mAcceptor.close(ignored);
  mRetryTimer.cancel();
}

void Listener::acceptNext() {
  if (mStopped) return;
  mAcceptor.async_accept(beast::bind_front_handler(&Listener::onAccept, shared_from_this()));
}

void Listener::onAccept(beast::error_code ec, tcp::socket socket) {
  if (mStopped) return;
  if (ec) {
    // Out of file descriptors and the like: wait a moment rather than spin.
    log::warning("listener", "accept failed: " + ec.message());
    mRetryTimer.expires_after(std::chrono::milliseconds(100));
    mRetryTimer.async_wait([self = shared_from_this()](beast::error_code waitError) {
      // A cancelled wait arrives with an error, which ends the loop on stop().
      if (!waitError) self->acceptNext();
    });
    return;
  }
  const auto remote = socket.remote_endpoint(ec);
  // A peer that has already gone has no remote address and takes no place; the error code later
  // tells this case from a refusal.
  auto place = ec ? nullptr : mPerAddress.admit(remote.address());
  if (!place) {
    // Gone already, or one address too many: no handshake, no session.
    const std::size_t refused = mPerAddress.refusedSoFar();
    // Logs the refusals numbered 1, 1000, 2000 and so on, so that a flood does not fill the log.
    if (!ec && (refused == 1 || refused % 1000 == 0)) {
      log::warning("listener", std::to_string(refused) + " connection(s) refused so far: an address held " +
                                   std::to_string(mLimits.maxConnectionsPerAddress) + " already");
    }
    beast::error_code ignored;
    socket.close(ignored);
    return acceptNext();
  }
  socket.set_option(tcp::no_delay(true), ec);
  if (IoThreads* threads = mHub.threads(); threads && threads->size() > 1) {
    // Served on the next thread in turn, its reactor included.
    auto& next = threads->context(threads->nextForConnection());
    // The turn may fall on the acceptor's own context, where the socket already belongs.
    if (&next != &mAcceptor.get_executor().context()) {
      tcp::socket dealt = moveSocket(socket, next, ec);
      // Leaving here also destroys the local token, which lowers the address's count.
      if (ec) return acceptNext();  // closed: the client sees the connection end
      socket = std::move(dealt);
    }
  }
  // The session starts on the socket's own thread.
  auto executor = socket.get_executor();
  // The executor is fetched in its own statement because the lambda moves the socket away, and the
  // order in which arguments are evaluated is not fixed.
  boost::asio::post(executor,
                    [self = shared_from_this(), socket = std::move(socket), place = std::move(place)]() mutable {
                      self->serve(std::move(socket), std::move(place));
                    });
  acceptNext();
}

void Listener::serve(tcp::socket socket, std::shared_ptr<void> addressPlace) {
  if (mTls) return startTls(std::move(socket), std::move(addressPlace));
  std::make_shared<HttpSession<PlainStream>>(PlainStream(std::move(socket)), mRouter, mHub, mLimits, nullptr,
                                             std::move(addressPlace))
      ->start();
}

void Listener::startTls(tcp::socket socket, std::shared_ptr<void> addressPlace) {
  // The stream refers to this context, so the handshake handler and then the session hold it for
  // as long as they use the stream.
  auto context = mTls->current();
  // Shared so that the stream stays in place while the handshake runs; the handler then moves it
  // into the session.
  auto stream = std::make_shared<TlsStream>(PlainStream(std::move(socket)), *context);
  beast::get_lowest_layer(*stream).expires_after(kHandshakeTimeout);
  stream->async_handshake(boost::asio::ssl::stream_base::server,
                          [self = shared_from_this(), stream, context,
                           addressPlace = std::move(addressPlace)](beast::error_code handshakeError) mutable {
                            // Returning lets go of the stream and the token, so the socket closes
                            // and the address regains its place.
                            if (handshakeError) return;  // a port scan, plain HTTP, an old client: nothing to log
                            std::make_shared<HttpSession<TlsStream>>(std::move(*stream), self->mRouter, self->mHub,
                                                                     self->mLimits, context, std::move(addressPlace))
                                ->start();
                          });
}

}  // namespace server::net
