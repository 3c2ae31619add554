/*
 * Sets up storage, the services and the worker pool, and carries HTTP calls from the router to
 * that pool. A request to a registered prefix is wrapped into a job, counted against the bound and
 * posted; the worker runs the service's handler and passes its answer to the respond callback. A
 * call past the bound is answered on the calling thread instead. The services share one storage
 * and one clock, and the atomic count is what the posting and working threads have in common.
 */
#include "server/app/BackendHost.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "server/ads/AdMedia.h"
#include "server/ads/RewardToken.h"
#include "server/common/Log.h"

#include "server/backend/Clock.h"
#include "server/storage/OpenStorage.h"

namespace server::app {

namespace {

// The ad service signs completion tokens with GINRUMMY_AD_SIGNING_KEY (hex,
// 16 bytes or more) so that every node accepts every node's tokens; without
// it, a key of this process's own.
std::shared_ptr<ads::AdService> makeAdService(std::shared_ptr<storage::SqlStorage> storage,
                                              std::shared_ptr<backend::Clock> clock) {
  ads::AdServiceOptions options;
  std::error_code error;
  // The error code overload keeps an unreadable link from throwing; the path is then empty.
  options.mediaDir =
      ads::defaultMediaDir(std::getenv("GINRUMMY_ADS_MEDIA"), std::filesystem::read_symlink("/proc/self/exe", error));
  // An empty variable counts as unset, so it logs no error.
  if (const char* key = std::getenv("GINRUMMY_AD_SIGNING_KEY"); key != nullptr && *key != '\0') {
    if (auto parsed = ads::keyFromHex(key)) {
      options.signingKey = *parsed;
    } else {
      log::error("ads", "GINRUMMY_AD_SIGNING_KEY is not hex of 16 bytes or more; using a key of this process");
    }
  }
  auto service = std::make_shared<ads::AdService>(std::move(storage), std::move(clock), std::move(options));
  // A failed import is only logged: the ad service is still returned and the backend still starts.
  try {
    service->importHouseCatalogueOnce();
  } catch (const std::exception& failure) {
    log::error("ads", std::string("house catalogue not imported: ") + failure.what());
  }
  return service;
}

}  // namespace

namespace {

std::size_t workersFor(const std::string& databaseUrl, std::size_t wanted) {
  if (!storage::isPostgresUrl(databaseUrl)) return 1;
  if (wanted > 0) return wanted;
  // hardware_concurrency() may return 0 when the count is unknown, and a pool needs at least one
  // thread.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

BackendHost::BackendHost(const std::string& databaseUrl, bool devSocial, std::size_t maxQueuedCalls,
                         std::size_t workers, const backend::BackendLimits& limits)
    : mMaxQueued(maxQueuedCalls),
      mWorkers(workersFor(databaseUrl, workers)),
      mWorker(static_cast<std::size_t>(mWorkers)) {
  auto storage = storage::openStorage(databaseUrl, mWorkers);
  auto clock = std::make_shared<backend::SystemClock>();
  if (devSocial) mSocial = std::make_shared<social::SocialStandIn>(storage, clock);
  mService = std::make_shared<backend::BackendService>(storage, clock, mSocial, limits);
  mAds = makeAdService(storage, clock);
}

void BackendHost::setServedOverTls(bool secure) {
  if (mSocial) mSocial->setServedOverTls(secure);
}

// Joining here, before the members are destroyed, lets a job that is still running finish while
// the services it uses exist.
BackendHost::~BackendHost() {
  mWorker.stop();
  mWorker.join();
}

bool BackendHost::tryPost(std::function<void()> job) {
  // fetch_add returns the count before this job. With a bound of 256, the 256th job sees 255 and
  // goes in; the next sees 256, takes its own count back and is refused.
  if (mQueued.fetch_add(1) >= mMaxQueued) {
    mQueued.fetch_sub(1);
    return false;
  }
  boost::asio::post(mWorker, [this, job = std::move(job)] {
    job();
    // The count drops only after the job returns, so a job must not throw; onWorker catches the
    // handler's exceptions for this reason.
    mQueued.fetch_sub(1);
  });
  return true;
}

HttpRouter::DeferredHandler BackendHost::onWorker(std::function<HttpResponse(const HttpRequest&)> handler) {
  return [this, handler = std::move(handler)](HttpRequest request, HttpRouter::Respond respond) {
    // std::function needs a copyable callable, so the request and callback sit behind a shared
    // pointer that the job copies cheaply. `respond` is copied rather than moved because the
    // refusal below still needs it.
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
  router.addDeferredPrefix("/ads/",
                           onWorker([ads = mAds](const HttpRequest& request) { return ads->handle(request); }));
  if (!mSocial) return;
  router.addDeferredPrefix(
      "/social/", onWorker([social = mSocial](const HttpRequest& request) { return social->handle(request); }));
}

}  // namespace server::app
