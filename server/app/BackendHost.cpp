/*
 * Queues blocking backend calls onto one worker thread and answers them through the router's
 * respond callback. A request passes from the route's handler through onWorker to tryPost, which
 * takes a slot in the shared counter mQueued or refuses at once. The slot is given back after the
 * job has run, so a running call counts against the bound too.
 */
#include "server/app/BackendHost.h"

#include <boost/asio/post.hpp>

#include "server/backend/Clock.h"
#include "server/storage/OpenStorage.h"

namespace server::app {

BackendHost::BackendHost(const std::string& databaseUrl, bool devSocial, std::size_t maxQueuedCalls)
    : mMaxQueued(maxQueuedCalls) {
  auto storage = storage::openStorage(databaseUrl);
  auto clock = std::make_shared<backend::SystemClock>();
  if (devSocial) mSocial = std::make_shared<social::SocialStandIn>(storage, clock);
  mService = std::make_shared<backend::BackendService>(storage, clock, mSocial);
}

BackendHost::~BackendHost() {
  // Jobs capture `this` and touch mQueued, so the running one must end before the members go.
  mWorker.stop();
  mWorker.join();
}

bool BackendHost::tryPost(std::function<void()> job) {
  // Counting before testing keeps two callers from both taking the last slot. With a bound of 2, a
  // caller that reads 1 gets in, and the next reads 2, undoes its count and is refused.
  if (mQueued.fetch_add(1) >= mMaxQueued) {
    mQueued.fetch_sub(1);
    return false;
  }
  boost::asio::post(mWorker, [this, job = std::move(job)] {
    job();
    mQueued.fetch_sub(1);
  });
  return true;
}

HttpRouter::DeferredHandler BackendHost::onWorker(std::function<HttpResponse(const HttpRequest&)> handler) {
  return [this, handler = std::move(handler)](HttpRequest request, HttpRouter::Respond respond) {
    // `respond` is copied, not moved, because the refusal below still needs it.
    auto call = std::make_shared<std::pair<HttpRequest, HttpRouter::Respond>>(std::move(request), respond);
    const bool queued = tryPost([handler, call] {
      try {
        call->second(handler(call->first));
      } catch (const std::exception&) {
        call->second(
            HttpRouter::apiError(protocol::backend::ErrorCode::ServiceUnavailable, "the request could not be handled"));
      }
    });
    if (!queued) {
      respond(HttpRouter::apiError(protocol::backend::ErrorCode::ServiceUnavailable,
                                   "the service is busy; try again shortly"));
    }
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
