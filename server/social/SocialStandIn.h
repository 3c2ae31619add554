#pragma once
// A small graph-style social network for development and tests, served
// under /social/ by `ginrummy-server --dev-social`:
//   POST /social/oauth/access_token {"id", "code"}  the social login, or
//        {"code", "code_verifier", "redirect_uri"} after the sign-in page
//   GET, POST /social/oauth/authorize               the sign-in page (SignInPage.h)
//   GET  /social/me                                  id, name, picture
//   GET  /social/me/friends, /social/me/invitable_friends
//   POST /social/me/apprequests, /social/me/feed, /social/me/photos  recorded
//   GET  /social/debug_token?input_token=...         token check
//   GET  /social/records[?kind=...]                  what was recorded
// Calls on "me" carry the access token as "Authorization: Bearer ..." or
// the "access_token" query parameter. The token check and the records
// answer only to the stand-in's own token (made by the operator's
// "social-app-token" command), never to a player's, as a real network keeps
// its token inspection to the application. Tokens are kept only as hashes and
// never written anywhere else. It also verifies tokens for the backend's
// social login, in-process.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/backend/Clock.h"
#include "server/backend/SocialVerifier.h"
#include "server/common/HttpMessage.h"
#include "server/social/SignInPage.h"
#include "server/storage/SocialStore.h"

namespace server::social {

struct CreatedIdentity {
  std::string id;
  std::string name;
  std::string loginCode;  // shown once; only its hash is stored
};

class SocialStandIn final : public backend::SocialVerifier {
 public:
  SocialStandIn(std::shared_ptr<storage::SocialStore> store, std::shared_ptr<const backend::Clock> clock);

  HttpResponse handle(const HttpRequest& request);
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

 private:
  static std::string tokenOf(const HttpRequest& request);
  std::optional<storage::SocialIdentity> caller(const HttpRequest& request);
  bool fromTheStandIn(const HttpRequest& request);
  HttpResponse accessToken(const HttpRequest& request);
  HttpResponse signInPage(const HttpRequest& request);
  HttpResponse signIn(const HttpRequest& request);
  HttpResponse friendsOf(const storage::SocialIdentity& me);
  HttpResponse record(const storage::SocialIdentity& me, const std::string& kind, const HttpRequest& request);
  HttpResponse debugToken(const HttpRequest& request);
  HttpResponse records(const HttpRequest& request);

  std::shared_ptr<storage::SocialStore> mStore;
  std::shared_ptr<const backend::Clock> mClock;
  SignInCodes mSignInCodes;
};

}  // namespace server::social
