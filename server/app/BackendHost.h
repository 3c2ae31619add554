#pragma once
// The game backend inside ginrummy-server: its storage, the service, the
// social-network stand-in when asked for, and the pool of worker threads
// that runs their calls (one on SQLite; on PostgreSQL one per core by
// default, each call on a connection of its own). Storage calls block
// (SQLite, libpq), so they never run on the I/O thread that relays the rooms;
// each answer is posted back to it. The workers' queue is bounded: when the
// database is slow, calls past the bound are answered ServiceUnavailable
// (1123) at once instead of piling up.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/thread_pool.hpp>

#include "server/ads/AdService.h"
#include "server/backend/BackendService.h"
#include "server/net/HttpRouter.h"
#include "server/social/SocialStandIn.h"

namespace server::app {

class BackendHost {
 public:
  // Opens and migrates the database; throws storage::StorageError. On
  // PostgreSQL `workers` threads (0: one per core) run the calls, each on a
  // connection of its own; SQLite takes one writer at a time and gets one.
  BackendHost(const std::string& databaseUrl, bool devSocial, std::size_t maxQueuedCalls = 256, std::size_t workers = 1,
              const backend::BackendLimits& limits = {});
  std::size_t workerCount() const { return mWorkers; }
  // Finishes the call in progress; calls still queued are dropped unanswered.
  ~BackendHost();
  BackendHost(const BackendHost&) = delete;
  BackendHost& operator=(const BackendHost&) = delete;

  // "/api/", "/ads/" and, with the stand-in, "/social/".
  void registerRoutes(HttpRouter& router);
  std::shared_ptr<backend::BackendService> service() const { return mService; }
  // The stand-in's addresses follow the scheme the server speaks.
  void setServedOverTls(bool secure);

  // Runs `job` on the worker, unless as many jobs as the bound are waiting
  // or running already: false then, and the job is dropped.
  bool tryPost(std::function<void()> job);

 private:
  HttpRouter::DeferredHandler onWorker(std::function<HttpResponse(const HttpRequest&)> handler);

  std::shared_ptr<social::SocialStandIn> mSocial;  // only with --dev-social
  std::shared_ptr<backend::BackendService> mService;
  std::shared_ptr<ads::AdService> mAds;
  std::size_t mMaxQueued;
  std::atomic<std::size_t> mQueued{0};
  std::size_t mWorkers;
  boost::asio::thread_pool mWorker;
};

}  // namespace server::app
