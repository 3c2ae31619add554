#include "server/net/Listener.h"

#include "server/common/Log.h"

namespace server::net {

namespace beast = boost::beast;
using tcp = boost::asio::ip::tcp;

Listener::Listener(boost::asio::io_context& io, const tcp::endpoint& endpoint, const HttpRouter& router,
                   WebSocketHub& hub, HttpLimits limits)
    : mIo(io), mAcceptor(io), mRetryTimer(io), mRouter(router), mHub(hub), mLimits(limits) {
  mAcceptor.open(endpoint.protocol());
  mAcceptor.set_option(boost::asio::socket_base::reuse_address(true));
  mAcceptor.bind(endpoint);
  mAcceptor.listen(boost::asio::socket_base::max_listen_connections);
}

void Listener::start() { acceptNext(); }

void Listener::stop() {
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
      if (!waitError) self->acceptNext();
    });
    return;
  }
  socket.set_option(tcp::no_delay(true), ec);
  std::make_shared<HttpSession>(std::move(socket), mRouter, mHub, mLimits)->start();
  acceptNext();
}

}  // namespace server::net
