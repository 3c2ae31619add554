#pragma once
// The stand-in's sign-in for desktop programs (an authorization code with a
// PKCE challenge, delivered to a loopback redirect):
//   GET  /social/oauth/authorize?redirect_uri&state&code_challenge
//        &code_challenge_method=S256   the page: a test identity and its login code
//   POST /social/oauth/authorize       (the page's form) checks the code and sends
//                                      the browser on to redirect_uri?code&state
// The program then exchanges the code at /social/oauth/access_token with its
// "code_verifier". Codes are one-time, live five minutes, are kept only as
// hashes, and only go to loopback addresses.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "server/backend/Clock.h"

namespace server::social {

struct PendingSignIn {
  std::string identityId;
  std::string challenge;
  std::string redirectUri;
  backend::Millis expires = 0;
};

class SignInCodes {
 public:
  static constexpr backend::Millis kCodeLifetime = 5 * 60 * 1000;

  std::string issue(PendingSignIn pending);
  // The identity when the code is known, alive, for this redirect and this
  // verifier; the code is gone after the first try either way.
  std::optional<std::string> redeem(const std::string& code, const std::string& verifier,
                                    const std::string& redirectUri, backend::Millis now);

 private:
  std::mutex mMutex;
  std::map<std::string, PendingSignIn> mPending;  // by the code's hash
};

// http://127.0.0.1:PORT/..., http://[::1]:PORT/... or http://localhost:PORT/...
bool isLoopbackRedirect(const std::string& uri);
// The S256 challenge of a verifier: base64url of its SHA-256, unpadded.
std::string pkceChallenge(const std::string& verifier);
// 43 to 128 characters of A-Z a-z 0-9 - . _ ~
bool isPkceText(const std::string& text);

std::string signInPageHtml(const std::string& redirectUri, const std::string& state, const std::string& challenge,
                           const std::string& problem);
// A page that sends the browser on at once (and offers a link).
std::string continuePageHtml(const std::string& address);
// Escapes text for HTML and attribute values.
std::string htmlEscape(const std::string& text);
// One field of an application/x-www-form-urlencoded body.
std::optional<std::string> formField(const std::string& body, const std::string& name);
std::string urlEncode(const std::string& text);

}  // namespace server::social
