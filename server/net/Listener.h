#pragma once
// Accepts TCP connections on one address and starts an HttpSession for each,
// after a TLS handshake when the listener has credentials. A connection
// from an address that holds its limit already is closed at once. With the
// hub's I/O threads, each connection is served on the next one in turn.
#include <memory>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "server/net/AddressConnections.h"
#include "server/net/HttpRouter.h"
#include "server/net/HttpSession.h"
#include "server/net/TlsCredentials.h"
#include "server/net/WebSocketHub.h"

namespace server::net {

class Listener : public std::enable_shared_from_this<Listener> {
 public:
  // Binds and listens at once; throws boost::system::system_error on failure.
  Listener(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint, const HttpRouter& router,
           WebSocketHub& hub, HttpLimits limits = {}, const TlsCredentials* tls = nullptr);

  void start();
  void stop();
  boost::asio::ip::tcp::endpoint localEndpoint() const { return mAcceptor.local_endpoint(); }
  const AddressConnections& perAddress() const { return mPerAddress; }

 private:
  void acceptNext();
  void onAccept(boost::beast::error_code ec, boost::asio::ip::tcp::socket socket);
  void serve(boost::asio::ip::tcp::socket socket, std::shared_ptr<void> addressPlace);
  void startTls(boost::asio::ip::tcp::socket socket, std::shared_ptr<void> addressPlace);

  boost::asio::ip::tcp::acceptor mAcceptor;
  boost::asio::steady_timer mRetryTimer;
  const HttpRouter& mRouter;
  WebSocketHub& mHub;
  HttpLimits mLimits;
  AddressConnections mPerAddress;
  const TlsCredentials* mTls;
  bool mStopped = false;
};

}  // namespace server::net
