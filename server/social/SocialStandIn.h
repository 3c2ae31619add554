#pragma once
// A small graph-style social network for development and tests, served
// under /social/ by `ginrummy-server --dev-social`:
//   POST /social/oauth/access_token {"id", "code"}  the social login, or
//        {"code", "code_verifier", "redirect_uri"} after the sign-in page
//   GET, POST /social/oauth/authorize               the sign-in page (SignInPage.h)
//   GET  /social/me                                  id, name, picture
//   GET  /social/me/friends                          friends who play the game
//   GET  /social/me/invitable_friends                friends who do not play yet,
//        each under an invite token of the caller's own instead of their id
//   POST /social/me/apprequests {"message", "title", "to": [invite tokens],
//        "max_recipients"}                          recorded with the friends' ids
//   POST /social/me/feed {"link", "name", "description"}  recorded
//   POST /social/me/photos  multipart "image" (a PNG) and "message"; recorded
//        with the picture's size and hash, the picture kept beside it
//   GET  /social/ID/picture?width=W&height=H         a test identity's picture (PNG)
//   GET  /social/debug_token?input_token=...         token check
//   GET  /social/records[?kind=...]                  what was recorded
// A friend plays when the backend holds an account of that identity, as the
// real network knows who has authorised the application. Every post is
// checked (types, sizes, recipients) and is recorded as the token's identity,
// whatever the body says.
// Calls on "me" carry the access token as "Authorization: Bearer ..." or
// the "access_token" query parameter. The token check and the records
// answer only to the stand-in's own token (made by the operator's
// "social-app-token" command), never to a player's, as a real network keeps
// its token inspection to the application. Tokens are kept only as hashes and
// never written anywhere else. It also verifies tokens for the backend's
// social login, in-process.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "server/backend/Clock.h"
#include "server/backend/SocialVerifier.h"
#include "server/common/HttpMessage.h"
#include "server/social/SignInPage.h"
#include "server/storage/SocialStore.h"
#include "server/storage/SqlStorage.h"

namespace server::social {

struct CreatedIdentity {
  std::string id;
  std::string name;
  std::string loginCode;  // shown once; only its hash is stored
};

class SocialStandIn final : public backend::SocialVerifier {
 public:
  // The storage holds the stand-in's own tables and the game's accounts.
  SocialStandIn(std::shared_ptr<storage::SqlStorage> store, std::shared_ptr<const backend::Clock> clock);

  // Limits of what a post may carry.
  static constexpr std::size_t kMaxJsonBodyBytes = 512 * 1024;
  static constexpr std::size_t kMaxPhotoBodyBytes = 8 * 1024 * 1024;
  static constexpr int kMaxPhotoSide = 4096;
  static constexpr std::size_t kMaxRecipients = 5000;
  static constexpr std::size_t kMaxMessageBytes = 1000;
  static constexpr std::size_t kMaxTitleBytes = 200;
  static constexpr std::size_t kMaxLinkBytes = 2048;

  HttpResponse handle(const HttpRequest& request);
  // Behind TLS the addresses it hands out (its pictures) are https ones.
  void setServedOverTls(bool secure) { mServedOverTls = secure; }
  backend::SocialVerification verify(const std::string& accessToken) override;

  // Test identities, made by the operator's admin command; friendships are
  // mutual. Throws storage::StorageError, std::invalid_argument for a bad
  // name or an unknown friend.
  CreatedIdentity createIdentity(const std::string& name, const std::string& pictureUrl,
                                 const std::vector<std::string>& friendIds);
  // Issues an access token as the social login would.
  std::optional<std::string> issueToken(const std::string& identityId, const std::string& loginCode);
  // A fresh token of the stand-in itself (valid a year); only its hash is kept.
  std::string issueAppToken();
  // The invite token under which `friendId` appears to `identityId`.
  static std::string inviteTokenOf(const std::string& identityId, const std::string& friendId);
  // The PNG kept with a photo record; nullopt when there is none.
  std::optional<std::string> photoOf(std::int64_t recordId);

 private:
  bool mServedOverTls = false;
  static std::string tokenOf(const HttpRequest& request);
  std::optional<storage::SocialIdentity> caller(const HttpRequest& request);
  bool fromTheStandIn(const HttpRequest& request);
  HttpResponse accessToken(const HttpRequest& request);
  HttpResponse signInPage(const HttpRequest& request);
  HttpResponse signIn(const HttpRequest& request);
  std::string pictureAddressOf(const storage::SocialIdentity& identity, const HttpRequest& request) const;
  bool plays(const std::string& identityId);
  HttpResponse friendsOf(const storage::SocialIdentity& me, bool invitable, const HttpRequest& request);
  HttpResponse appRequest(const storage::SocialIdentity& me, const HttpRequest& request);
  HttpResponse feed(const storage::SocialIdentity& me, const HttpRequest& request);
  HttpResponse photo(const storage::SocialIdentity& me, const HttpRequest& request);
  HttpResponse picture(const std::string& identityId, const HttpRequest& request);
  // Keeps a post; answers its graph id.
  nlohmann::json record(const storage::SocialIdentity& me, const std::string& kind, const nlohmann::json& body);
  HttpResponse debugToken(const HttpRequest& request);
  HttpResponse records(const HttpRequest& request);

  std::shared_ptr<storage::SqlStorage> mStore;
  std::shared_ptr<const backend::Clock> mClock;
  SignInCodes mSignInCodes;
};

}  // namespace server::social
