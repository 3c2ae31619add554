#include "server/net/HttpRouter.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "server/common/Log.h"

namespace server {

void HttpRouter::addPrefix(std::string prefix, Handler handler) {
  mRoutes.push_back({std::move(prefix), std::move(handler)});
}

std::string_view HttpRouter::pathOf(std::string_view target) { return target.substr(0, target.find('?')); }

HttpResponse HttpRouter::jsonError(int status, std::string_view code, std::string_view message) {
  HttpResponse response;
  response.status = status;
  response.body = nlohmann::json{{"error", code}, {"message", message}}.dump();
  return response;
}

HttpResponse HttpRouter::route(const HttpRequest& request) const {
  const std::string_view path = pathOf(request.target);
  const Route* best = nullptr;
  for (const auto& route : mRoutes) {
    if (path.starts_with(route.prefix) && (!best || route.prefix.size() > best->prefix.size())) best = &route;
  }
  if (!best) return jsonError(404, "notFound", "no such resource");
  try {
    return best->handler(request);
  } catch (const std::exception& e) {
    log::error("http", request.method + " " + std::string(path) + " failed: " + e.what());
  } catch (...) {
    log::error("http", request.method + " " + std::string(path) + " failed");
  }
  return jsonError(500, "internal", "the request could not be handled");
}

}  // namespace server
