#pragma once
// Plain HTTP requests go to the handler registered for the longest matching
// path prefix ("/api/", "/social/"); anything else is answered 404 with a JSON
// error body. A handler that throws is answered 500, never a crash.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "server/common/HttpMessage.h"

namespace server {

class HttpRouter {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  void addPrefix(std::string prefix, Handler handler);
  HttpResponse route(const HttpRequest& request) const;

  static HttpResponse jsonError(int status, std::string_view code, std::string_view message);
  // The path part of a request target (without "?query").
  static std::string_view pathOf(std::string_view target);

 private:
  struct Route {
    std::string prefix;
    Handler handler;
  };
  std::vector<Route> mRoutes;
};

}  // namespace server
