#pragma once
// A plain HTTP request and response as the server's handlers see them; the
// network layer translates to and from Boost.Beast.
#include <map>
#include <string>

namespace server {

struct HttpRequest {
  std::string method;                          // "GET", "POST", ...
  std::string target;                          // path and query, e.g. "/api/login"
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
  std::string remoteAddress;
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
};

}  // namespace server
