#pragma once
// One accepted connection speaking HTTP/1.1, in the clear or over TLS:
// routes plain requests, hands WebSocket upgrades on a known path to a
// WebSocketConnection. Header and body sizes are bounded and a slow sender is
// timed out.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include "server/net/HttpRouter.h"
#include "server/net/WebSocketHub.h"

namespace server::net {

struct HttpLimits {
  std::size_t maxHeaderBytes = 8 * 1024;
  std::size_t maxBodyBytes = 64 * 1024;
  // Paths that take uploads (the social stand-in's photo posts, a PNG of the
  // screen) may carry bodies up to this bound instead; their handler checks
  // the rest.
  std::vector<std::string> uploadPaths{"/social/me/photos"};
  std::size_t maxUploadBodyBytes = 8 * 1024 * 1024;
  std::chrono::seconds readTimeout{30};
  // Connections one client address may hold at once (AddressConnections);
  // 0: no limit.
  std::size_t maxConnectionsPerAddress = 0;
};

using PlainStream = boost::beast::tcp_stream;
using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

// Instantiated for PlainStream and TlsStream (after its handshake).
template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
 public:
  // `tls` is the context a TLS stream was made with, kept alive with it;
  // `addressPlace` is the connection's place in its address's count, handed
  // on to the WebSocket connection an upgrade makes.
  HttpSession(Stream stream, const HttpRouter& router, WebSocketHub& hub, HttpLimits limits,
              std::shared_ptr<boost::asio::ssl::context> tls = nullptr, std::shared_ptr<void> addressPlace = nullptr);
  void start();

 private:
  using StringResponse = boost::beast::http::response<boost::beast::http::string_body>;

  void readRequest();
  void onHeader(boost::beast::error_code ec, std::size_t bytes);
  void onRead(boost::beast::error_code ec, std::size_t bytes);
  void upgrade();
  void answer(HttpResponse response, bool keepAlive);
  void onWrite(bool keepAlive, boost::beast::error_code ec, std::size_t bytes);
  void shutdown();

  std::shared_ptr<boost::asio::ssl::context> mTls;  // before the stream that refers to it
  Stream mStream;
  boost::beast::flat_buffer mBuffer;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> mParser;
  std::shared_ptr<StringResponse> mResponse;
  std::optional<boost::beast::http::response_serializer<boost::beast::http::string_body>> mHeadSerializer;
  bool mHeadOnly = false;      // the request being answered is HEAD
  std::size_t mBodyLimit = 0;  // the bound of the request being read
  const HttpRouter& mRouter;
  WebSocketHub& mHub;
  HttpLimits mLimits;
  std::string mRemoteAddress;
  std::shared_ptr<void> mAddressPlace;
};

}  // namespace server::net
