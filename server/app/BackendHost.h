#pragma once
// The game backend inside ginrummy-server: its storage, the service, the
// social-network stand-in when asked for, and the one worker thread that
// runs their calls. Storage calls block (SQLite, libpq), so they never run
// on the I/O thread that relays the rooms; each answer is posted back to it.
#include <memory>
#include <string>

#include <boost/asio/thread_pool.hpp>

#include "server/backend/BackendService.h"
#include "server/net/HttpRouter.h"
#include "server/social/SocialStandIn.h"

namespace server::app {

class BackendHost {
 public:
  // Opens and migrates the database; throws storage::StorageError.
  BackendHost(const std::string& databaseUrl, bool devSocial);
  // Finishes the call in progress; calls still queued are dropped unanswered.
  ~BackendHost();
  BackendHost(const BackendHost&) = delete;
  BackendHost& operator=(const BackendHost&) = delete;

  // "/api/" and, with the stand-in, "/social/".
  void registerRoutes(HttpRouter& router);
  std::shared_ptr<backend::BackendService> service() const { return mService; }

 private:
  HttpRouter::DeferredHandler onWorker(std::function<HttpResponse(const HttpRequest&)> handler);

  std::shared_ptr<social::SocialStandIn> mSocial;  // only with --dev-social
  std::shared_ptr<backend::BackendService> mService;
  boost::asio::thread_pool mWorker{1};
};

}  // namespace server::app
