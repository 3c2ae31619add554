#pragma once
// One blocking HTTP/1.1 request for a worker thread: the social network's
// graph reads and code exchange, and pictures from addresses. http:// or
// https://; over TLS the server's certificate and host name are checked as
// the game's other clients check them (the system's authorities or the one
// file of --ca), and a plain address that is not loopback is refused unless
// --insecure allows it. Every step (name lookup, connection, handshake,
// request, answer) is bounded by one deadline, and the answer's body by a
// size.
#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace game {

struct HttpGetResult {
  bool ok = false;  // an answer with status 200
  int status = 0;
  std::string body;
  std::string error;
};

// `maxBytes` bounds the answer's body; `timeout` the whole request.
HttpGetResult httpRequest(const std::string& method, const std::string& url,
                          const std::vector<std::pair<std::string, std::string>>& headers, const std::string& body,
                          std::chrono::milliseconds timeout, std::size_t maxBytes);

}  // namespace game
