#include "server/net/HttpSession.h"

#include <algorithm>
#include <cctype>

#include <boost/asio/post.hpp>
#include <boost/beast/websocket.hpp>

#include "server/net/WebSocketConnection.h"

namespace server::net {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

namespace {

std::string addressOf(const tcp::socket& socket) {
  beast::error_code ec;
  const auto endpoint = socket.remote_endpoint(ec);
  if (ec) return "unknown";
  return endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}

std::string toString(boost::beast::string_view text) { return std::string(text.data(), text.size()); }

std::string lowerCase(boost::beast::string_view text) {
  std::string out = toString(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

HttpSession::HttpSession(tcp::socket socket, const HttpRouter& router, WebSocketHub& hub, HttpLimits limits)
    : mStream(std::move(socket)),
      mRouter(router),
      mHub(hub),
      mLimits(limits),
      mRemoteAddress(addressOf(mStream.socket())) {}

void HttpSession::start() { readRequest(); }

void HttpSession::readRequest() {
  mParser.emplace();
  mParser->header_limit(static_cast<std::uint32_t>(mLimits.maxHeaderBytes));
  mParser->body_limit(mLimits.maxBodyBytes);
  mStream.expires_after(mLimits.readTimeout);
  http::async_read(mStream, mBuffer, *mParser, beast::bind_front_handler(&HttpSession::onRead, shared_from_this()));
}

void HttpSession::onRead(beast::error_code ec, std::size_t) {
  if (ec == http::error::end_of_stream || ec == beast::error::timeout) return shutdown();
  if (ec == http::error::header_limit) return answer(431, "application/json", R"({"error":"headersTooLarge"})", false);
  if (ec == http::error::body_limit) return answer(413, "application/json", R"({"error":"bodyTooLarge"})", false);
  if (ec) {
    if (ec == boost::asio::error::operation_aborted || ec == boost::asio::error::connection_reset) return;
    return answer(400, "application/json", R"({"error":"badRequest"})", false);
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
      std::move(plain), [self = shared_from_this(), keepAlive = request.keep_alive()](HttpResponse response) {
        boost::asio::post(self->mStream.get_executor(), [self, keepAlive, response = std::move(response)]() mutable {
          self->answer(response.status, std::move(response.contentType), std::move(response.body), keepAlive);
        });
      });
}

void HttpSession::upgrade() {
  const std::string target = toString(mParser->get().target());
  const std::string path(HttpRouter::pathOf(target));
  const WebSocketEndpoint* endpoint = mHub.find(path);
  if (!endpoint) return answer(404, "application/json", R"({"error":"notFound","message":"no such resource"})", false);
  auto connection = std::make_shared<WebSocketConnection>(std::move(mStream), *endpoint, mHub, mRemoteAddress);
  connection->start(mParser->release());
}

void HttpSession::answer(int status, std::string contentType, std::string body, bool keepAlive) {
  mResponse = std::make_shared<StringResponse>(static_cast<http::status>(status), 11);
  mResponse->set(http::field::server, "ginrummy-server");
  mResponse->set(http::field::content_type, contentType);
  mResponse->body() = std::move(body);
  mResponse->keep_alive(keepAlive);
  mResponse->prepare_payload();
  mStream.expires_after(mLimits.readTimeout);
  http::async_write(mStream, *mResponse,
                    beast::bind_front_handler(&HttpSession::onWrite, shared_from_this(), keepAlive));
}

void HttpSession::onWrite(bool keepAlive, beast::error_code ec, std::size_t) {
  mResponse.reset();
  if (ec) return;
  if (!keepAlive) return shutdown();
  readRequest();
}

void HttpSession::shutdown() {
  beast::error_code ignored;
  mStream.socket().shutdown(tcp::socket::shutdown_send, ignored);
}

}  // namespace server::net
