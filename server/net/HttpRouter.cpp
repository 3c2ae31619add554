/*
 * Finds a route by the path without its query and runs its handler in one of two ways: a plain one
 * under a mutex and inside guarded(), which turns exceptions into an error answer, or a deferred
 * one that gets the callback and runs outside that mutex. dispatch() takes both kinds and falls
 * back to route() for plain and unmatched paths. Lookups read the route list without a lock, so
 * prefixes must be added before requests arrive on other threads.
 */
#include "server/net/HttpRouter.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "server/common/Log.h"

namespace server {

using protocol::backend::ErrorCode;

void HttpRouter::addPrefix(std::string prefix, Handler handler) {
  mRoutes.push_back({std::move(prefix), std::move(handler), nullptr});
}

void HttpRouter::addDeferredPrefix(std::string prefix, DeferredHandler handler) {
  mRoutes.push_back({std::move(prefix), nullptr, std::move(handler)});
}

// Without a '?' find() gives npos and the whole target is kept. The result points into the target,
// which must outlive it.
std::string_view HttpRouter::pathOf(std::string_view target) { return target.substr(0, target.find('?')); }

HttpResponse HttpRouter::apiError(protocol::backend::ErrorCode code, std::string_view message, int status) {
  HttpResponse response;
  response.status = status ? status : protocol::backend::httpStatus(code);
  response.body = nlohmann::json{{"error",
                                  {{"code", static_cast<int>(code)},
                                   {"name", protocol::backend::errorName(code)},
                                   {"message", message},
                                   {"details", nlohmann::json::object()}}}}
                      .dump();
  return response;
}

const HttpRouter::Route* HttpRouter::find(std::string_view path) const {
  const Route* best = nullptr;
  for (const auto& route : mRoutes) {
    // For "/api/v1/x", "/api/v1/" wins over "/api/" in either order of registration; of two equal
    // prefixes the first added stays.
    if (path.starts_with(route.prefix) && (!best || route.prefix.size() > best->prefix.size())) best = &route;
  }
  return best;
}

HttpResponse HttpRouter::guarded(const HttpRequest& request, const std::function<HttpResponse()>& call) {
  const std::string path(pathOf(request.target));
  try {
    return call();
  } catch (const std::exception& e) {
    log::error("http", request.method + " " + path + " failed: " + e.what());
  } catch (...) {
    log::error("http", request.method + " " + path + " failed");
  }
  return apiError(ErrorCode::ServiceUnavailable, "the request could not be handled");
}

HttpResponse HttpRouter::route(const HttpRequest& request) const {
  const Route* best = find(pathOf(request.target));
  if (!best) return apiError(ErrorCode::UnknownPath, "no such resource");
  if (!best->handler) return apiError(ErrorCode::ServiceUnavailable, "the request could not be handled");
  // Held for the whole handler call, so a plain handler must not call route() on the same router.
  std::lock_guard lock(mPlainMutex);
  return guarded(request, [&] { return best->handler(request); });
}

void HttpRouter::dispatch(HttpRequest request, Respond respond) const {
  const Route* best = find(pathOf(request.target));
  if (!best || !best->deferred) return respond(route(request));
  // A handler that throws before taking the request is answered here; one
  // that has taken it answers by itself.
  try {
    // The callback is copied, not moved, because the catch below may still need it.
    best->deferred(std::move(request), respond);
  } catch (const std::exception& e) {
    log::error("http", std::string("a deferred handler failed: ") + e.what());
    respond(apiError(ErrorCode::ServiceUnavailable, "the request could not be handled"));
  }
}

}  // namespace server
