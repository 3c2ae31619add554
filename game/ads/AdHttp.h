#pragma once
// The ad networks' small HTTP client: GET for pictures and POST with JSON
// for the ad service, http:// or https:// (secured as the game's other
// connections are, ClientTls.h: the authorities of --ca or the system's, the
// host name, plain only to loopback unless allowed), one request at a time on
// a worker thread of its own, each bounded by a timeout and a body limit.
// Answers run on the main thread through the world's queue; a client that
// is destroyed drops the answers still due and stops the one in flight.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/MainThreadQueue.h"

namespace ads {

struct HttpTarget {
  bool secure = false;
  std::string host;
  std::string port;
  std::string target;  // path and query, starting with '/'
};

// http://HOST[:PORT][/PATH] or https://...; nothing for any other scheme.
std::optional<HttpTarget> parseHttpAddress(const std::string& address);
// An address that starts with "/" taken on `base` ("http://127.0.0.1:47800").
std::string resolveAddress(const std::string& base, const std::string& address);

struct HttpReply {
  bool reached = false;  // false: no answer (failure says why)
  int status = 0;
  std::string contentType;
  std::string body;
  std::string failure;
};

struct HttpLimits {
  std::chrono::milliseconds timeout{8000};
  std::size_t maxBodyBytes = 2 * 1024 * 1024;
};

class AdHttp {
 public:
  using Done = std::function<void(const HttpReply&)>;

  AdHttp(engine::MainThreadQueue& mainThread, HttpLimits limits = {});
  ~AdHttp();
  AdHttp(const AdHttp&) = delete;
  AdHttp& operator=(const AdHttp&) = delete;

  // Main thread. An address that cannot be parsed answers at once (during
  // the next frame) as not reached.
  void get(const std::string& address, Done done);
  void post(const std::string& address, std::string jsonBody, Done done);

 private:
  struct Job {
    std::string method;
    std::string address;
    std::string body;
    Done done;
  };
  struct Shared;
  void enqueue(Job job);
  void work();

  engine::MainThreadQueue& mMainThread;
  HttpLimits mLimits;
  std::shared_ptr<Shared> mShared;
  std::thread mWorker;
};

}  // namespace ads
