#pragma once
// The desktop's social network at a test server, for a player who has signed
// in already: the login hands out a token the stand-in issued, and every
// other call is the real client's over loopback.
#include <string>
#include <utility>

#include "services/DesktopSocialClient.h"
#include "services/FacebookManager.h"

namespace socialtest {

class SignedInNetwork : public game::SocialNetworkClient {
 public:
  SignedInNetwork(engine::MainThreadQueue& queue, std::string base, std::string token)
      : mToken(std::move(token)), mReal(queue, settingsFor(std::move(base))) {}

  void logIn(const std::vector<std::string>&, LoginDone done) override { done("", mToken); }
  void graphGet(const std::string& path, const std::string& token, GraphDone done) override {
    mReal.graphGet(path, token, std::move(done));
  }
  void graphPost(const std::string& path, const std::string& token, const std::string& type, const std::string& body,
                 GraphDone done) override {
    mReal.graphPost(path, token, type, body, std::move(done));
  }
  void downloadPicture(const std::string& url, PictureDone done) override {
    mReal.downloadPicture(url, std::move(done));
  }
  std::string pictureAddress(const std::string& id, int width, int height) const override {
    return mReal.pictureAddress(id, width, height);
  }
  void prepare() override { mReal.prepare(); }

 private:
  static game::DesktopSocialClient::Settings settingsFor(std::string base) {
    game::DesktopSocialClient::Settings settings;
    settings.resolveBase = [base](game::DesktopSocialClient::BaseFound found) { found(base, ""); };
    return settings;
  }

  std::string mToken;
  game::DesktopSocialClient mReal;
};

}  // namespace socialtest
