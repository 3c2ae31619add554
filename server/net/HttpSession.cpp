#include "server/net/HttpSession.h"

#include <algorithm>
#include <cctype>
#include <type_traits>

#include <boost/asio/post.hpp>
#include <boost/beast/websocket.hpp>

#include "server/net/WebSocketConnection.h"

namespace server::net {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;
using protocol::backend::ErrorCode;

namespace {

std::string addressOf(const tcp::socket& socket) {
  beast::error_code ec;
  // The error-code overload keeps a client that has already disconnected from throwing out of the
  // constructor.
  const auto endpoint = socket.remote_endpoint(ec);
  if (ec) return "unknown";
  return endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}

std::string toString(boost::beast::string_view text) { return std::string(text.data(), text.size()); }

// RFC 6455: the key is 16 random bytes in base64, so exactly 22 characters of
// the alphabet and "==", the last character carrying no stray bits.
bool isWebSocketKey(boost::beast::string_view key) {
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (key.size() != 24 || key[22] != '=' || key[23] != '=') return false;
  for (std::size_t i = 0; i < 22; ++i) {
    if (alphabet.find(key[i]) == std::string_view::npos) return false;
  }
  // 22 characters carry 132 bits, 4 more than 16 bytes need, so the low 4 bits of the last index
  // must be zero: 'Q' (16) passes, 'R' (17) does not. The loop has already ruled out npos.
  return (alphabet.find(key[21]) & 0x0f) == 0;
}

std::string lowerCase(boost::beast::string_view text) {
  std::string out = toString(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

template <class Stream>
HttpSession<Stream>::HttpSession(Stream stream, const HttpRouter& router, WebSocketHub& hub, HttpLimits limits,
                                 std::shared_ptr<boost::asio::ssl::context> tls, std::shared_ptr<void> addressPlace)
    : mTls(std::move(tls)),
      mStream(std::move(stream)),
      mRouter(router),
      mHub(hub),
      mLimits(limits),
      mRemoteAddress(addressOf(beast::get_lowest_layer(mStream).socket())),
      mAddressPlace(std::move(addressPlace)) {}

template <class Stream>
void HttpSession<Stream>::start() {
  readRequest();
}

template <class Stream>
void HttpSession<Stream>::readRequest() {
  mParser.emplace();
  mParser->header_limit(static_cast<std::uint32_t>(mLimits.maxHeaderBytes));
  // The header's own check of a declared length takes the larger bound; the
  // path's bound is set once the header is in.
  mBodyLimit = std::max(mLimits.maxBodyBytes, mLimits.uploadPaths.empty() ? 0 : mLimits.maxUploadBodyBytes);
  mParser->body_limit(mBodyLimit);
  beast::get_lowest_layer(mStream).expires_after(mLimits.readTimeout);
  http::async_read_header(mStream, mBuffer, *mParser,
                          beast::bind_front_handler(&HttpSession::onHeader, this->shared_from_this()));
}

// The body's bound depends on the path, known once the header is in.
template <class Stream>
void HttpSession<Stream>::onHeader(beast::error_code ec, std::size_t bytes) {
  if (ec) return onRead(ec, bytes);
  const std::string_view target(mParser->get().target().data(), mParser->get().target().size());
  const std::string_view path = target.substr(0, target.find('?'));
  const bool upload =
      std::find(mLimits.uploadPaths.begin(), mLimits.uploadPaths.end(), path) != mLimits.uploadPaths.end();
  mBodyLimit = upload ? mLimits.maxUploadBodyBytes : mLimits.maxBodyBytes;
  const auto declared = mParser->content_length();
  if (declared && *declared > mBodyLimit) return onRead(http::error::body_limit, bytes);
  mParser->body_limit(mBodyLimit);
  http::async_read(mStream, mBuffer, *mParser,
                   beast::bind_front_handler(&HttpSession::onRead, this->shared_from_this()));
}

template <class Stream>
void HttpSession<Stream>::onRead(beast::error_code ec, std::size_t) {
  if (ec == http::error::end_of_stream || ec == beast::error::timeout) return shutdown();
  // An answer to HEAD carries no body: the client reads none, and any body
  // bytes would be taken for the start of the next answer.
  mHeadOnly = mParser->is_header_done() && mParser->get().method() == http::verb::head;
  if (ec == http::error::header_limit) {
    return answer(
        HttpRouter::apiError(ErrorCode::RequestTooLarge,
                             "the headers are larger than " + std::to_string(mLimits.maxHeaderBytes) + " bytes", 431),
        false);
  }
  if (ec == http::error::body_limit) {
    return answer(HttpRouter::apiError(ErrorCode::RequestTooLarge,
                                       "the body is larger than " + std::to_string(mBodyLimit) + " bytes"),
                  false);
  }
  if (ec) {
    if (ec == boost::asio::error::operation_aborted || ec == boost::asio::error::connection_reset) return;
    return answer(HttpRouter::apiError(ErrorCode::InvalidRequest, "malformed HTTP request: " + ec.message()), false);
  }
  if (beast::websocket::is_upgrade(mParser->get())) return upgrade();

  const auto& request = mParser->get();
  HttpRequest plain;
  plain.method = toString(request.method_string());
  plain.target = toString(request.target());
  for (const auto& field : request) plain.headers[lowerCase(field.name_string())] = toString(field.value());
  plain.body = request.body();
  plain.remoteAddress = mRemoteAddress;
  // The answer may come from another thread; it is written on ours. No
  // further request is read until then, so answers keep their order.
  mRouter.dispatch(
      std::move(plain), [self = this->shared_from_this(), keepAlive = request.keep_alive()](HttpResponse response) {
        boost::asio::post(self->mStream.get_executor(), [self, keepAlive, response = std::move(response)]() mutable {
          self->answer(std::move(response), keepAlive);
        });
      });
}

template <class Stream>
void HttpSession<Stream>::upgrade() {
  const std::string target = toString(mParser->get().target());
  const std::string path(HttpRouter::pathOf(target));
  const WebSocketEndpoint* endpoint = mHub.find(path);
  if (!endpoint) return answer(HttpRouter::apiError(ErrorCode::UnknownPath, "no such resource"), false);
  // Beast takes any short key; a client whose key is not what the protocol
  // asks for is not one we can speak to.
  if (!isWebSocketKey(mParser->get()[http::field::sec_websocket_key])) {
    return answer(HttpRouter::apiError(ErrorCode::InvalidRequest, "Sec-WebSocket-Key must be 16 bytes in base64"),
                  false);
  }
  auto connection = std::make_shared<WebSocketConnection<Stream>>(std::move(mStream), *endpoint, mHub, mRemoteAddress,
                                                                  mTls, std::move(mAddressPlace));
  connection->start(mParser->release());
}

template <class Stream>
void HttpSession<Stream>::answer(HttpResponse response, bool keepAlive) {
  // Kept in a member because the asynchronous write still reads from it after this function has
  // returned; 11 means HTTP/1.1.
  mResponse = std::make_shared<StringResponse>(static_cast<http::status>(response.status), 11);
  mResponse->set(http::field::server, "ginrummy-server");
  mResponse->set(http::field::content_type, response.contentType);
  mResponse->body() = std::move(response.body);
  mResponse->keep_alive(keepAlive);
  mResponse->prepare_payload();  // HEAD too: Content-Length tells what GET would send
  // The read deadline may have run out while the handler worked, so the write gets its own.
  beast::get_lowest_layer(mStream).expires_after(mLimits.readTimeout);
  auto done = beast::bind_front_handler(&HttpSession::onWrite, this->shared_from_this(), keepAlive);
  if (!mHeadOnly) return http::async_write(mStream, *mResponse, std::move(done));
  mHeadSerializer.emplace(*mResponse);
  http::async_write_header(mStream, *mHeadSerializer, std::move(done));
}

template <class Stream>
void HttpSession<Stream>::onWrite(bool keepAlive, beast::error_code ec, std::size_t) {
  // The serializer refers to the response, so it goes first.
  mHeadSerializer.reset();
  mResponse.reset();
  if (ec) return;
  if (!keepAlive) return shutdown();
  readRequest();
}

template <class Stream>
void HttpSession<Stream>::shutdown() {
  if constexpr (std::is_same_v<Stream, TlsStream>) {
    // close_notify first, so that the client can tell the end from a cut.
    beast::get_lowest_layer(mStream).expires_after(std::chrono::seconds(5));
    mStream.async_shutdown([self = this->shared_from_this()](beast::error_code) {
      beast::error_code ignored;
      beast::get_lowest_layer(self->mStream).socket().shutdown(tcp::socket::shutdown_send, ignored);
    });
  } else {
    beast::error_code ignored;
    mStream.socket().shutdown(tcp::socket::shutdown_send, ignored);
  }
}

// The member definitions live in this source file, so a further stream type needs its own line
// here.
template class HttpSession<PlainStream>;
template class HttpSession<TlsStream>;

}  // namespace server::net
