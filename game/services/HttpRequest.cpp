/*
 * Performs one HTTP GET or POST on the calling thread by driving a private io_context through
 * asynchronous steps. httpRequest splits the address, lets the shared client security rules refuse
 * the connection, builds the request and looks up the name; exchange then connects, shakes hands
 * when the stream is TLS, writes and reads. The first step that fails ends the request with a text
 * in `error`. One deadline, taken before the lookup, covers the network steps: run_until applies
 * it to the lookup, the stream's expiry to the rest.
 */
#include "services/HttpRequest.h"

#include <optional>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "engine/net/ClientTls.h"

namespace game {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// `host` is kept without IPv6 brackets, as the resolver and the certificate check take it;
// hostField puts them back.
struct HttpAddress {
  bool secure = false;
  std::string host, port, target;
};

// Returns nullopt for another scheme or a malformed authority. After https, "h:8443/a/b" gives
// host h, port 8443 and target /a/b; "h" alone gives port 443 and target "/".
std::optional<HttpAddress> parseAddress(const std::string& url) {
  HttpAddress parsed;
  std::string rest;
  if (url.starts_with("https://")) {
    parsed.secure = true;
    rest = url.substr(8);
  } else if (url.starts_with("http://")) {
    rest = url.substr(7);
  } else {
    return std::nullopt;
  }
  const std::string defaultPort = parsed.secure ? "443" : "80";
  const auto slash = rest.find('/');
  const std::string authority = rest.substr(0, slash);
  parsed.target = slash == std::string::npos ? "/" : rest.substr(slash);
  // An IPv6 host has colons of its own, so the port is looked for only behind the bracket:
  // "[::1]:8080" gives host ::1 and port 8080.
  if (authority.starts_with("[")) {
    const auto close = authority.find(']');
    if (close == std::string::npos) return std::nullopt;
    parsed.host = authority.substr(1, close - 1);
    const std::string after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(":")) return std::nullopt;
    parsed.port = after.empty() ? defaultPort : after.substr(1);
  } else {
    const auto colon = authority.rfind(':');
    parsed.host = authority.substr(0, colon);
    parsed.port = colon == std::string::npos ? defaultPort : authority.substr(colon + 1);
  }
  // An empty port, as in "h:", is refused rather than defaulted, and so is user information before
  // an '@', which would otherwise end up in the host.
  if (parsed.host.empty() || parsed.port.empty() || authority.find('@') != std::string::npos) return std::nullopt;
  // The resolver would also take service names; only digits pass here.
  for (char c : parsed.port)
    if (c < '0' || c > '9') return std::nullopt;
  return parsed;
}

// The port belongs in Host unless it is the scheme's own: the server names
// itself by it.
std::string hostField(const HttpAddress& address) {
  std::string field = address.host.find(':') == std::string::npos ? address.host : "[" + address.host + "]";
  if (address.port != (address.secure ? "443" : "80")) field.append(":").append(address.port);
  return field;
}

// Runs the I/O of one step until it is done. The stream's expiry ends its
// steps at the deadline: Beast's timeouts hold for asynchronous operations
// only, so every step is one.
void runStep(asio::io_context& io) {
  // An io_context that ran out of work stays stopped; without restart() the next run() would
  // return at once and the step's handler would not run.
  io.restart();
  io.run();
}

// `socket` is the TCP layer of `stream`: the same object for plain HTTP, the lowest layer under
// TLS. The handlers write to the local `ec`, which can be read after runStep because that returns
// only once they have run.
template <class Stream>
HttpGetResult exchange(asio::io_context& io, Stream& stream, beast::tcp_stream& socket,
                       const tcp::resolver::results_type& endpoints, http::request<http::string_body>& request,
                       SSL* tls, std::size_t maxBytes) {
  HttpGetResult result;
  beast::error_code ec;
  socket.async_connect(endpoints, [&ec](beast::error_code e, const tcp::endpoint&) { ec = e; });
  runStep(io);
  if (ec) {
    result.error = "cannot connect: " + ec.message();
    return result;
  }
  // Decided at compile time because a plain tcp_stream has no async_handshake.
  if constexpr (!std::is_same_v<Stream, beast::tcp_stream>) {
    stream.async_handshake(asio::ssl::stream_base::client, [&ec](beast::error_code e) { ec = e; });
    runStep(io);
    if (ec) {
      result.error = engine::net::ClientTls::describeFailure(tls, "the TLS handshake failed: " + ec.message());
      return result;
    }
  }
  http::async_write(stream, request, [&ec](beast::error_code e, std::size_t) { ec = e; });
  runStep(io);
  if (ec) {
    result.error = "the request was not sent: " + ec.message();
    return result;
  }
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // A longer body ends the read with an error, so it is reported as a failure and not cut short.
  parser.body_limit(maxBytes);
  http::async_read(stream, buffer, parser, [&ec](beast::error_code e, std::size_t) { ec = e; });
  runStep(io);
  if (ec) {
    result.error = "no whole answer: " + ec.message();
    return result;
  }
  // Another status than 200 still hands over status and body, with `ok` false and `error` empty.
  result.status = int(parser.get().result_int());
  result.body = std::move(parser.get().body());
  result.ok = result.status == 200;
  // The answer is whole; the connection is not used again.
  beast::error_code ignored;
  socket.socket().shutdown(tcp::socket::shutdown_both, ignored);
  return result;
}

}  // namespace

HttpGetResult httpRequest(const std::string& method, const std::string& url,
                          const std::vector<std::pair<std::string, std::string>>& headers, const std::string& body,
                          std::chrono::milliseconds timeout, std::size_t maxBytes) {
  HttpGetResult result;
  const auto parsed = parseAddress(url);
  if (!parsed) {
    result.error = "not an http or https address";
    return result;
  }
  const engine::net::ClientSecurity security = engine::net::defaultClientSecurity();
  const std::string refusal =
      engine::net::connectionRefusal({parsed->host, parsed->port, parsed->target, parsed->secure}, security);
  if (!refusal.empty()) {
    result.error = refusal;
    return result;
  }
  // Any method but "POST" is sent as GET; 11 stands for HTTP/1.1.
  http::request<http::string_body> request{method == "POST" ? http::verb::post : http::verb::get, parsed->target, 11};
  request.set(http::field::host, hostField(*parsed));
  // set() replaces a field of the same name: the last of two equal names wins, and a caller's Host
  // overrides the one above.
  for (const auto& [name, value] : headers) request.set(name, value);
  if (!body.empty()) {
    if (request.find(http::field::content_type) == request.end())
      request.set(http::field::content_type, "application/json");
    request.body() = body;
  }
  // Derives Content-Length from the body, so it has to follow the body's assignment.
  request.prepare_payload();
  const Clock::time_point deadline = Clock::now() + timeout;
  try {
    asio::io_context io;
    tcp::resolver resolver(io);
    tcp::resolver::results_type endpoints;
    std::optional<beast::error_code> resolved;
    resolver.async_resolve(parsed->host, parsed->port, [&](beast::error_code e, tcp::resolver::results_type found) {
      endpoints = std::move(found);
      resolved = e;
    });
    // Returns when the lookup has answered or the deadline has passed; `resolved` is still empty
    // only in the second case.
    io.run_until(deadline);
    if (!resolved) {
      // The handler refers to `endpoints` and `resolved`, so it is cancelled and run to its end
      // before these locals go.
      resolver.cancel();
      runStep(io);
      result.error = "cannot find " + parsed->host + " in time";
      return result;
    }
    if (*resolved) {
      result.error = "cannot find " + parsed->host + ": " + resolved->message();
      return result;
    }
    if (!parsed->secure) {
      beast::tcp_stream stream(io);
      stream.expires_at(deadline);
      return exchange(io, stream, stream, endpoints, request, nullptr, maxBytes);
    }
    engine::net::ClientTls tls(security);
    std::string problem;
    asio::ssl::context* context = tls.context(problem);
    if (context == nullptr) {
      result.error = problem;
      return result;
    }
    beast::ssl_stream<beast::tcp_stream> stream(io, *context);
    // The expected name has to be set before exchange starts the handshake, which is where the
    // certificate is checked.
    engine::net::ClientTls::expectHost(stream.native_handle(), parsed->host);
    beast::get_lowest_layer(stream).expires_at(deadline);
    return exchange(io, stream, beast::get_lowest_layer(stream), endpoints, request, stream.native_handle(), maxBytes);
  } catch (const std::exception& e) {
    result.error = e.what();
  }
  return result;
}

}  // namespace game
