#include "server/app/BackendHost.h"

#include <boost/asio/post.hpp>

#include "server/backend/Clock.h"
#include "server/storage/OpenStorage.h"

namespace server::app {

BackendHost::BackendHost(const std::string& databaseUrl, bool devSocial) {
  auto storage = storage::openStorage(databaseUrl);
  auto clock = std::make_shared<backend::SystemClock>();
  if (devSocial) mSocial = std::make_shared<social::SocialStandIn>(storage, clock);
  mService = std::make_shared<backend::BackendService>(storage, clock, mSocial);
}

BackendHost::~BackendHost() {
  mWorker.stop();
  mWorker.join();
}

HttpRouter::DeferredHandler BackendHost::onWorker(std::function<HttpResponse(const HttpRequest&)> handler) {
  return [this, handler = std::move(handler)](HttpRequest request, HttpRouter::Respond respond) {
    boost::asio::post(mWorker, [handler, request = std::move(request), respond = std::move(respond)] {
      try {
        respond(handler(request));
      } catch (const std::exception&) {
        respond(
            HttpRouter::apiError(protocol::backend::ErrorCode::ServiceUnavailable, "the request could not be handled"));
      }
    });
  };
}

void BackendHost::registerRoutes(HttpRouter& router) {
  router.addDeferredPrefix(
      "/api/", onWorker([service = mService](const HttpRequest& request) { return service->handle(request); }));
  if (!mSocial) return;
  router.addDeferredPrefix(
      "/social/", onWorker([social = mSocial](const HttpRequest& request) { return social->handle(request); }));
}

}  // namespace server::app
