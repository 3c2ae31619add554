#pragma once
// The social network for a desktop program: the native-application sign-in.
// The game opens the system browser at the network's sign-in page with a
// one-time state and a PKCE challenge, listens on a loopback port for the
// redirect, checks the state and exchanges the code (with its verifier) for
// the access token; it never sees the password. Closing the browser or
// cancelling counts as a cancelled login once `loginTimeout` has passed.
// Graph reads and picture downloads go to http or https addresses
// (HttpRequest.h) and are bounded in time and size.
// Everything blocking runs on a worker thread; answers come on the main
// thread.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/FacebookManager.h"
#include "services/HttpRequest.h"

namespace engine {
class MainThreadQueue;
}

namespace game {

// Lower-case hexadecimal SHA-256 of a text (a cache file's name).
std::string sha256Hex(const std::string& text);
// base64url without padding.
std::string base64Url(const unsigned char* data, std::size_t size);
std::string pkceChallengeOf(const std::string& verifier);

class DesktopSocialClient final : public SocialNetworkClient {
 public:
  // Answers the network's base address ("http://HOST:PORT"), or "" and why.
  using BaseFound = std::function<void(const std::string& base, const std::string& error)>;
  struct Settings {
    std::function<void(BaseFound)> resolveBase;
    // Opens the sign-in page in the system browser; false when it cannot.
    std::function<bool(const std::string& url)> openBrowser;
    std::chrono::milliseconds loginTimeout = std::chrono::seconds(120);
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(10);
    std::size_t maxPictureBytes = 2 * 1024 * 1024;
  };

  DesktopSocialClient(engine::MainThreadQueue& mainThread, Settings settings);
  // Stops a pending sign-in; its answer never comes.
  ~DesktopSocialClient() override;

  void logIn(const std::vector<std::string>& permissions, LoginDone done) override;
  // The player gave up waiting: the pending sign-in answers as cancelled.
  void cancelLogin() override;
  void graphGet(const std::string& path, const std::string& accessToken, GraphDone done) override;
  void downloadPicture(const std::string& url, PictureDone done) override;
  // Posts carry at most this many bytes (a screenshot as PNG).
  static constexpr std::size_t kMaxPostBytes = 8 * 1024 * 1024;
  void graphPost(const std::string& path, const std::string& accessToken, const std::string& contentType,
                 const std::string& body, GraphDone done) override;
  // "BASE/social/ID/picture?width=W&height=H" once the base is known.
  std::string pictureAddress(const std::string& socialId, int width, int height) const override;
  void prepare() override;

 private:
  struct Shared;
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  void run(std::function<void()> work);
  // Resolves the base on the main thread, remembering it.
  void withBase(std::function<void(const std::string& base, const std::string& error)> then);

  engine::MainThreadQueue& mMainThread;
  Settings mSettings;
  std::shared_ptr<Shared> mShared;
  std::vector<Worker> mThreads;
  std::string mBase;  // main thread only
};

}  // namespace game
