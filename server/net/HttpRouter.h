#pragma once
// Plain HTTP requests go to the handler registered for the longest matching
// path prefix ("/api/", "/social/"); anything else is answered 404 with an
// error in the backend's shape (protocol/backend/BackendErrors.h), as is every
// failure the server itself answers. A handler that throws is answered 503,
// never a crash.
// A handler may also answer later, from another thread (the backend answers
// from its worker so that storage never stalls the relay). Requests come on
// any I/O thread; plain handlers run one at a time all the same.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/backend/BackendErrors.h"
#include "server/common/HttpMessage.h"

namespace server {

class HttpRouter {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  using Respond = std::function<void(HttpResponse)>;
  // Calls `respond` exactly once, from any thread (or throws without
  // having called it).
  using DeferredHandler = std::function<void(HttpRequest, Respond)>;

  void addPrefix(std::string prefix, Handler handler);
  void addDeferredPrefix(std::string prefix, DeferredHandler handler);

  // Answers through `respond`, at once for plain handlers.
  void dispatch(HttpRequest request, Respond respond) const;
  // Plain handlers only; a deferred prefix is answered 500 here.
  HttpResponse route(const HttpRequest& request) const;

  // {"error":{"code","name","message","details":{}}} with the code's own
  // HTTP status unless `status` is given.
  static HttpResponse apiError(protocol::backend::ErrorCode code, std::string_view message, int status = 0);
  // The path part of a request target (without "?query").
  static std::string_view pathOf(std::string_view target);

 private:
  struct Route {
    std::string prefix;
    Handler handler;
    DeferredHandler deferred;
  };
  const Route* find(std::string_view path) const;
  static HttpResponse guarded(const HttpRequest& request, const std::function<HttpResponse()>& call);
  std::vector<Route> mRoutes;
  mutable std::mutex mPlainMutex;
};

}  // namespace server
