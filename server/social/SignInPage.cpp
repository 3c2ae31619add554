/*
 * Holds the pieces of the browser sign-in: the table of one-time codes, the checks on redirects
 * and PKCE text, and the HTML pages with their escaping. issue and redeem share the pending table
 * under one mutex; issue files a sign-in under its code's hash and redeem takes it out. A code
 * redeems only if the verifier hashes to the challenge stored with it, which ties the program that
 * ends the exchange to the one that began it.
 */
#include "server/social/SignInPage.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include "server/backend/Secrets.h"
#include "server/social/QueryString.h"

namespace server::social {

namespace {

std::string hashOf(const std::string& code) { return backend::sha256Hex("social-signin:" + code); }

}  // namespace

std::string SignInCodes::issue(PendingSignIn pending) {
  // Only the caller gets the code itself; the table is keyed by its hash, so redeem has to hash
  // again to find it.
  const std::string code = backend::randomHex(32);
  const std::lock_guard lock(mMutex);
  // Forget the ones that expired, so the table stays small.
  for (auto it = mPending.begin(); it != mPending.end();) {
    // `pending.expires` is taken to be now plus kCodeLifetime, so the subtraction gives the
    // present time. A caller that set another expiry would shift which entries are dropped.
    it = it->second.expires < pending.expires - kCodeLifetime ? mPending.erase(it) : std::next(it);
  }
  mPending[hashOf(code)] = std::move(pending);
  return code;
}

std::optional<std::string> SignInCodes::redeem(const std::string& code, const std::string& verifier,
                                               const std::string& redirectUri, backend::Millis now) {
  const std::lock_guard lock(mMutex);
  const auto found = mPending.find(hashOf(code));
  if (found == mPending.end()) return std::nullopt;
  // A copy, not a reference, because the erase below destroys the entry while its fields are still
  // needed.
  const PendingSignIn pending = found->second;
  mPending.erase(found);
  if (now > pending.expires || pending.redirectUri != redirectUri) return std::nullopt;
  if (!isPkceText(verifier) || pkceChallenge(verifier) != pending.challenge) return std::nullopt;
  return pending.identityId;
}

bool isLoopbackRedirect(const std::string& uri) {
  for (const char* prefix : {"http://127.0.0.1:", "http://[::1]:", "http://localhost:"}) {
    const std::string start(prefix);
    if (!uri.starts_with(start)) continue;
    size_t at = start.size();
    size_t digits = 0;
    while (at < uri.size() && uri[at] >= '0' && uri[at] <= '9') ++at, ++digits;
    if (digits == 0 || digits > 5) return false;
    // After the port only a path or the end may follow. A '@' there, for example, would turn the
    // text before it into user information and name another host.
    if (at < uri.size() && uri[at] != '/') return false;
    // Refuses spaces, control characters and marks that could end an HTML attribute or tag. Bytes
    // above 127 pass, as the cast keeps them from being negative.
    for (char c : uri)
      if (static_cast<unsigned char>(c) < 0x21 || c == '"' || c == '<' || c == '>' || c == '\\') return false;
    return uri.size() <= 512;
  }
  return false;
}

std::string pkceChallenge(const std::string& verifier) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
  // 32 digest bytes become 44 base64 characters and a terminating NUL, which fit in 64. Dropping
  // the single '=' leaves 43, the shortest length isPkceText takes.
  unsigned char encoded[64];
  const int length = EVP_EncodeBlock(encoded, digest, SHA256_DIGEST_LENGTH);
  std::string text(reinterpret_cast<const char*>(encoded), size_t(length));
  for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
  while (!text.empty() && text.back() == '=') text.pop_back();
  return text;
}

bool isPkceText(const std::string& text) {
  if (text.size() < 43 || text.size() > 128) return false;
  for (char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_' || c == '~';
    if (!ok) return false;
  }
  return true;
}

std::string htmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      // The text is replaced in a single pass, so the '&' of an entity just written is not escaped
      // again.
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string urlEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      // The high half, then the low half: a space, 0x20, becomes %20. The unsigned char keeps both
      // indexes within 0..15.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::optional<std::string> formField(const std::string& body, const std::string& name) {
  std::string plusAsSpace = body;
  // Done before any percent-decoding: a plus that was really typed arrives as %2B and is not
  // touched here.
  for (char& c : plusAsSpace)
    if (c == '+') c = ' ';
  return queryParameter("?" + plusAsSpace, name);
}

// The redirect, state and challenge travel as hidden fields, so the form's POST brings them back
// and nothing has to be remembered between page and form.
std::string signInPageHtml(const std::string& redirectUri, const std::string& state, const std::string& challenge,
                           const std::string& problem) {
  std::string page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Sign in</title></head>\n"
      "<body style=\"font-family:sans-serif;max-width:28em;margin:3em auto\">\n"
      "<h1>Sign in to Gin Rummy</h1>\n"
      "<p>A development stand-in of the social network. Enter a test identity and its login code "
      "(<code>ginrummy-server admin</code> makes them).</p>\n";
  if (!problem.empty()) page += "<p id=\"problem\" style=\"color:#a00\">" + htmlEscape(problem) + "</p>\n";
  page +=
      "<form method=\"post\" action=\"/social/oauth/authorize\">\n"
      "<p><label>Identity <input name=\"id\" autocomplete=\"username\" required></label></p>\n"
      "<p><label>Login code <input name=\"code\" type=\"password\" autocomplete=\"current-password\" "
      "required></label></p>\n"
      "<input type=\"hidden\" name=\"redirect_uri\" value=\"" +
      htmlEscape(redirectUri) + "\">\n<input type=\"hidden\" name=\"state\" value=\"" + htmlEscape(state) +
      "\">\n<input type=\"hidden\" name=\"code_challenge\" value=\"" + htmlEscape(challenge) +
      "\">\n<p><button type=\"submit\">Sign in</button></p>\n</form>\n</body></html>\n";
  return page;
}

std::string continuePageHtml(const std::string& address) {
  const std::string escaped = htmlEscape(address);
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><meta http-equiv=\"refresh\" content=\"0;url=" +
         escaped +
         "\"><title>Signed in</title></head>\n<body style=\"font-family:sans-serif\"><p>Signed in. "
         "<a id=\"continue\" href=\"" +
         escaped + "\">Back to the game</a></p></body></html>\n";
}

}  // namespace server::social
