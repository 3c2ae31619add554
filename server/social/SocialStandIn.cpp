/*
 * Answers the HTTP calls of a small social network for test identities, with handle as the entry
 * that routes by path and method. Tokens and login codes are stored as hashes, beside the
 * identities, friendships and records; pending browser sign-ins live only in memory in
 * mSignInCodes, so the code exchange must reach the object that issued the code. An identity's
 * token opens the /social/me paths, the app token the token check and the records. Storage
 * failures become a 503 reply in handle and an unavailable verdict in verify.
 */
#include "server/social/SocialStandIn.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>

#include "server/backend/Secrets.h"
#include "server/backend/TextRules.h"
#include "server/common/JsonText.h"
#include "server/social/Multipart.h"
#include "server/social/Png.h"
#include "server/social/ProfilePicture.h"
#include "server/social/QueryString.h"
#include "server/storage/StorageError.h"

namespace server::social {

using nlohmann::json;

namespace {

// Milliseconds, like nowMillis: a day is 86,400,000. Replies divide by 1000 because expires_in is
// in seconds, 86,400.
constexpr backend::Millis kTokenLifetime = 24LL * 3600 * 1000;
constexpr backend::Millis kAppTokenLifetime = 365 * kTokenLifetime;
// The stand-in's own tokens belong to this identity, which is nobody: no
// login, no "me". Test identities have numeric ids, so it never clashes.
constexpr const char* kAppIdentity = "app";

// The prefixes keep the two kinds of hash apart: the same text gives different hashes as a token
// and as a login code. Changing a prefix would make the stored hashes of its kind unmatchable.
std::string tokenHash(const std::string& token) { return backend::sha256Hex("social-token:" + token); }
std::string codeHash(const std::string& code) { return backend::sha256Hex("social-code:" + code); }

HttpResponse reply(int status, const json& body) {
  HttpResponse response;
  response.status = status;
  // The replace handler writes U+FFFD for bytes that are not valid UTF-8, where dump would
  // otherwise throw.
  response.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
  return response;
}

// Graph-style error object.
HttpResponse graphError(int status, const std::string& message, int code) {
  return reply(status, {{"error", {{"message", message}, {"type", "OAuthException"}, {"code", code}}}});
}

json pictureJson(const std::string& url) {
  return {{"data", {{"url", url}, {"width", 200}, {"height", 200}, {"is_silhouette", false}}}};
}

std::string pathOf(const std::string& target) { return target.substr(0, target.find('?')); }

// A text field of a post's body: absent gives "", a field of another type or
// a longer one is refused.
std::optional<std::string> textField(const json& body, const char* key, std::size_t maxBytes) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::string();
  if (!it->is_string() || it->get_ref<const std::string&>().size() > maxBytes) return std::nullopt;
  return it->get<std::string>();
}

bool isWebAddress(const std::string& text) {
  return (text.starts_with("http://") && text.size() > 7) || (text.starts_with("https://") && text.size() > 8);
}

// Only a host name or address and a port: the Host header names the
// stand-in in the addresses it hands out.
bool isPlainHost(const std::string& host) {
  if (host.empty() || host.size() > 255) return false;
  for (unsigned char c : host) {
    // Brackets and colons are let in for IPv6 addresses and ports. '/', '@', spaces and quotes are
    // not, so the host cannot add a path or a user part to the address built from it.
    if (!std::isalnum(c) && c != '.' && c != '-' && c != ':' && c != '[' && c != ']') return false;
  }
  return true;
}

std::string base64Of(const std::string& bytes) {
  // Each started group of 3 bytes takes 4 characters, and the extra one is for the NUL that
  // EVP_EncodeBlock writes. For 4 bytes that is 9, cut to 8 below.
  std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  encoded.resize(std::size_t(length));
  return encoded;
}

std::optional<std::string> bytesOfBase64(const std::string& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string decoded(text.size() / 4 * 3, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
  if (length < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes, so they are taken off here: `QQ==` decodes to a
  // length of 3, less 2 for the padding, which leaves the one byte `A`.
  std::size_t padding = 0;
  for (auto it = text.rbegin(); it != text.rend() && *it == '=' && padding < 2; ++it) ++padding;
  decoded.resize(std::size_t(length) - padding);
  return decoded;
}

}  // namespace

SocialStandIn::SocialStandIn(std::shared_ptr<storage::SqlStorage> store, std::shared_ptr<const backend::Clock> clock)
    : mStore(std::move(store)), mClock(std::move(clock)) {}

CreatedIdentity SocialStandIn::createIdentity(const std::string& name, const std::string& pictureUrl,
                                              const std::vector<std::string>& friendIds) {
  if (!backend::countPlainCharacters(name).value_or(0) || name.size() > 200) {
    throw std::invalid_argument("a name is 1 to 200 bytes of text without control characters");
  }
  // The friends are looked up before anything is written, so an unknown id leaves no half-made
  // identity behind.
  for (const auto& friendId : friendIds) {
    if (!mStore->socialIdentity(friendId)) throw std::invalid_argument("no identity " + friendId);
  }
  // The random hex text is read in base 16 and written in decimal, which gives the numeric ids
  // that kAppIdentity relies on; `ff` would become `255`.
  CreatedIdentity created{std::to_string(std::stoull(backend::randomHex(6), nullptr, 16)), name,
                          backend::randomHex(16)};
  mStore->createSocialIdentity({created.id, name, pictureUrl}, codeHash(created.loginCode));
  for (const auto& friendId : friendIds) mStore->addSocialFriendship(created.id, friendId);
  return created;
}

std::optional<std::string> SocialStandIn::issueToken(const std::string& identityId, const std::string& loginCode) {
  const auto stored = mStore->socialLoginCodeHash(identityId);
  // An unknown identity and a wrong code give the same answer, so the caller cannot tell which it
  // was.
  if (!stored || *stored != codeHash(loginCode)) return std::nullopt;
  const std::string token = backend::randomHex(32);
  mStore->addSocialToken(tokenHash(token), identityId, mClock->nowMillis() + kTokenLifetime);
  return token;
}

std::string SocialStandIn::issueAppToken() {
  if (!mStore->socialIdentity(kAppIdentity)) {
    try {
      // The random login code is dropped at once: the call takes a code hash, and this one belongs
      // to a code that nobody was given.
      mStore->createSocialIdentity({kAppIdentity, "the social-network stand-in", ""}, codeHash(backend::randomHex(16)));
    } catch (const storage::StorageConflict&) {
      // made by a simultaneous call
    }
  }
  const std::string token = backend::randomHex(32);
  mStore->addSocialToken(tokenHash(token), kAppIdentity, mClock->nowMillis() + kAppTokenLifetime);
  return token;
}

backend::SocialVerification SocialStandIn::verify(const std::string& accessToken) {
  try {
    const auto identityId = mStore->socialTokenIdentity(tokenHash(accessToken), mClock->nowMillis());
    if (!identityId || *identityId == kAppIdentity) return backend::InvalidSocialToken{};
    const auto identity = mStore->socialIdentity(*identityId);
    if (!identity) return backend::InvalidSocialToken{};
    backend::VerifiedSocialUser user{identity->id, identity->name, identity->pictureUrl, {}};
    for (const auto& friendIdentity : mStore->socialFriends(identity->id)) {
      user.friendIds.push_back(friendIdentity.id);
    }
    return user;
  } catch (const storage::StorageError&) {
    // A verdict of its own, so that a storage failure is not taken for a bad token.
    return backend::SocialNetworkUnavailable{};
  }
}

// A Bearer header wins over the access_token parameter. Another scheme, or an empty Bearer value,
// leaves the token empty and falls back to the query; "" means that no token was sent.
std::string SocialStandIn::tokenOf(const HttpRequest& request) {
  std::string token;
  if (const auto header = request.headers.find("authorization"); header != request.headers.end()) {
    if (header->second.starts_with("Bearer ")) token = header->second.substr(7);
  }
  if (token.empty()) token = queryParameter(request.target, "access_token").value_or("");
  return token;
}

// The identity behind the request's token, or nullopt for no token, an unknown one or the app
// token. This keeps the app token off the /social/me paths.
std::optional<storage::SocialIdentity> SocialStandIn::caller(const HttpRequest& request) {
  const std::string token = tokenOf(request);
  if (token.empty()) return std::nullopt;
  const auto identityId = mStore->socialTokenIdentity(tokenHash(token), mClock->nowMillis());
  if (!identityId || *identityId == kAppIdentity) return std::nullopt;
  return mStore->socialIdentity(*identityId);
}

bool SocialStandIn::fromTheStandIn(const HttpRequest& request) {
  const std::string token = tokenOf(request);
  if (token.empty()) return false;
  return mStore->socialTokenIdentity(tokenHash(token), mClock->nowMillis()) == std::optional<std::string>(kAppIdentity);
}

HttpResponse SocialStandIn::handle(const HttpRequest& request) {
  try {
    // Tested before routing, so it holds for each path. The JSON limit comes further down, after
    // photos have taken their own branch, and so does not apply to them.
    if (request.body.size() > kMaxPhotoBodyBytes) return graphError(413, "the body is too large", 100);
    const std::string path = pathOf(request.target);
    if (path == "/social/oauth/access_token" && request.method == "POST") return accessToken(request);
    if (path == "/social/oauth/authorize" && request.method == "GET") return signInPage(request);
    if (path == "/social/oauth/authorize" && request.method == "POST") return signIn(request);
    if ((path == "/social/debug_token" || path == "/social/records") && request.method == "GET") {
      // Both paths share this one test, and neither handler checks the token itself; a new route
      // to them must pass it too.
      if (!fromTheStandIn(request)) return graphError(401, "the stand-in's own access token is required", 190);
      return path == "/social/records" ? records(request) : debugToken(request);
    }
    // Profile pictures are public, as the network's are.
    if (path.starts_with("/social/") && path.ends_with("/picture") && request.method == "GET") {
      // Cuts `/social/` and `/picture`, 8 characters each: `/social/42/picture` has 18 and leaves
      // `42`.
      return picture(path.substr(8, path.size() - 8 - 8), request);
    }
    // Paths outside this prefix get 404 before the token is looked at; below this line a caller is
    // required. It is only a prefix test, so `/social/menu` needs a token as well before it ends
    // in 404.
    if (!path.starts_with("/social/me")) return graphError(404, "unknown path", 803);

    const auto me = caller(request);
    if (!me) return graphError(401, "an active access token is required", 190);
    if (path == "/social/me" && request.method == "GET") {
      return reply(200, {{"id", me->id}, {"name", me->name}, {"picture", pictureJson(pictureAddressOf(*me, request))}});
    }
    if ((path == "/social/me/friends" || path == "/social/me/invitable_friends") && request.method == "GET") {
      return friendsOf(*me, path == "/social/me/invitable_friends", request);
    }
    if (request.method == "POST") {
      if (path == "/social/me/photos") return photo(*me, request);
      if (request.body.size() > kMaxJsonBodyBytes) return graphError(413, "the body is too large", 100);
      if (path == "/social/me/apprequests") return appRequest(*me, request);
      if (path == "/social/me/feed") return feed(*me, request);
    }
    return graphError(404, "unknown path", 803);
  } catch (const storage::StorageError&) {
    return graphError(503, "the service is unavailable", 2);
  } catch (const std::exception&) {
    return graphError(500, "the service failed this call", 1);
  }
}

HttpResponse SocialStandIn::accessToken(const HttpRequest& request) {
  const auto body = parseJsonText(request.body);
  // The mere presence of code_verifier picks the browser flow; without it the body must hold a
  // test identity's id and login code.
  if (body.is_object() && body.contains("code_verifier")) {
    const auto text = [&body](const char* key) {
      // contains comes first: body is const, and the const operator[] of nlohmann's json must not
      // be given a missing key. An absent or non-string field becomes "", which redeem refuses.
      return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
    };
    const auto identity =
        mSignInCodes.redeem(text("code"), text("code_verifier"), text("redirect_uri"), mClock->nowMillis());
    if (!identity) return graphError(400, "unknown, used or expired code, or a wrong verifier or redirect", 100);
    // The login code was already checked in signIn, so the token is made here directly instead of
    // through issueToken, which would ask for that code again.
    const std::string token = backend::randomHex(32);
    mStore->addSocialToken(tokenHash(token), *identity, mClock->nowMillis() + kTokenLifetime);
    return reply(200, {{"access_token", token}, {"token_type", "bearer"}, {"expires_in", kTokenLifetime / 1000}});
  }
  if (!body.is_object() || !body.contains("id") || !body["id"].is_string() || !body.contains("code") ||
      !body["code"].is_string()) {
    return graphError(400, "send {\"id\", \"code\"} of a test identity", 100);
  }
  const auto token = issueToken(body["id"].get<std::string>(), body["code"].get<std::string>());
  if (!token) return graphError(401, "unknown identity or wrong login code", 190);
  return reply(200, {{"access_token", *token}, {"token_type", "bearer"}, {"expires_in", kTokenLifetime / 1000}});
}

namespace {

HttpResponse htmlReply(int status, std::string page) {
  HttpResponse response;
  response.status = status;
  response.contentType = "text/html; charset=utf-8";
  response.body = std::move(page);
  return response;
}

}  // namespace

HttpResponse SocialStandIn::signInPage(const HttpRequest& request) {
  const std::string redirect = queryParameter(request.target, "redirect_uri").value_or("");
  const std::string state = queryParameter(request.target, "state").value_or("");
  const std::string challenge = queryParameter(request.target, "code_challenge").value_or("");
  const std::string method = queryParameter(request.target, "code_challenge_method").value_or("");
  // Checked before the page is shown, since signIn later sends the browser, with a code, to this
  // redirect. Only S256 is taken, because redeem compares against the SHA-256 challenge.
  if (!isLoopbackRedirect(redirect) || !isPkceText(challenge) || method != "S256" || state.empty() ||
      state.size() > 256) {
    return htmlReply(400,
                     "<!DOCTYPE html><p>This sign-in needs a loopback redirect_uri, a state and an S256 "
                     "code_challenge.</p>\n");
  }
  return htmlReply(200, signInPageHtml(redirect, state, challenge, ""));
}

HttpResponse SocialStandIn::signIn(const HttpRequest& request) {
  const auto field = [&request](const char* name) { return formField(request.body, name).value_or(""); };
  const std::string redirect = field("redirect_uri");
  const std::string state = field("state");
  const std::string challenge = field("code_challenge");
  // Checked again, because these values come back from the browser as form fields and need not be
  // those signInPage accepted.
  if (!isLoopbackRedirect(redirect) || !isPkceText(challenge) || state.empty() || state.size() > 256) {
    return htmlReply(400, "<!DOCTYPE html><p>The sign-in form was not sent whole.</p>\n");
  }
  const std::string id = field("id");
  const auto stored = mStore->socialLoginCodeHash(id);
  // A failed login shows the page again with the same hidden values, so the user can retry; a code
  // is issued only after this test.
  if (id.empty() || id == kAppIdentity || !stored || *stored != codeHash(field("code"))) {
    return htmlReply(401, signInPageHtml(redirect, state, challenge, "Unknown identity or wrong login code."));
  }
  // The expiry has to be now plus kCodeLifetime, as issue works the present time back out of it.
  const std::string code =
      mSignInCodes.issue({id, challenge, redirect, mClock->nowMillis() + SignInCodes::kCodeLifetime});
  // A redirect that already has a query is continued with '&': `/cb` becomes `/cb?code=...`, while
  // `/cb?a=1` becomes `/cb?a=1&code=...`.
  const std::string target = redirect + (redirect.find('?') == std::string::npos ? "?" : "&") +
                             "code=" + urlEncode(code) + "&state=" + urlEncode(state);
  return htmlReply(200, continuePageHtml(target));
}

// Derived from both ids, so no token is stored: appRequest computes them again and compares. The
// order of the ids counts, so a token works only for the identity it was listed for. `inv` and 40
// hex digits make 43 characters.
std::string SocialStandIn::inviteTokenOf(const std::string& identityId, const std::string& friendId) {
  return "inv" + backend::sha256Hex("social-invite:" + identityId + ":" + friendId).substr(0, 40);
}

std::string SocialStandIn::pictureAddressOf(const storage::SocialIdentity& identity, const HttpRequest& request) const {
  if (!identity.pictureUrl.empty()) return identity.pictureUrl;
  const auto host = request.headers.find("host");
  const std::string name = host != request.headers.end() && isPlainHost(host->second) ? host->second : "127.0.0.1";
  // A development stand-in: its own address, on the scheme the server speaks.
  return std::string(mServedOverTls ? "https://" : "http://")
      .append(name)
      .append("/social/")
      .append(identity.id)
      .append("/picture?width=200&height=200");
}

bool SocialStandIn::plays(const std::string& identityId) { return mStore->accountBySocialId(identityId).has_value(); }

HttpResponse SocialStandIn::friendsOf(const storage::SocialIdentity& me, bool invitable, const HttpRequest& request) {
  json data = json::array();
  for (const auto& person : mStore->socialFriends(me.id)) {
    // Skips whoever belongs in the other list. For invitable, friends without an account of the
    // game stay and appear under an invite token; otherwise those with an account stay, under
    // their real id.
    if (plays(person.id) == invitable) continue;
    data.push_back({{"id", invitable ? inviteTokenOf(me.id, person.id) : person.id},
                    {"name", person.name},
                    {"picture", pictureJson(pictureAddressOf(person, request))}});
  }
  return reply(200, {{"data", data}});
}

HttpResponse SocialStandIn::appRequest(const storage::SocialIdentity& me, const HttpRequest& request) {
  const auto body = parseJsonText(request.body);
  if (!body.is_object()) return graphError(400, "the body must be a JSON object", 100);
  const auto message = textField(body, "message", kMaxMessageBytes);
  const auto title = textField(body, "title", kMaxTitleBytes);
  const auto data = textField(body, "data", 255);
  // A field that textField refused is nullopt, an absent one is ""; only the message must have
  // text, so an absent title or data passes.
  if (!message || message->empty() || !title || !data) {
    return graphError(400, "an app request has a message of 1 to 1000 bytes and a title of at most 200", 100);
  }
  std::size_t maxRecipients = kMaxRecipients;
  // An absent max_recipients leaves kMaxRecipients, but null is refused, unlike in `to`. This runs
  // before the list is read, as the list is measured against it.
  if (const auto it = body.find("max_recipients"); it != body.end()) {
    if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > long(kMaxRecipients)) {
      return graphError(400, "max_recipients is a whole number from 1 to 5000", 100);
    }
    maxRecipients = std::size_t(it->get<long long>());
  }
  std::vector<std::string> tokens;
  if (const auto it = body.find("to"); it != body.end() && !it->is_null()) {
    if (!it->is_array() || it->size() > maxRecipients) {
      return graphError(400, "to is a list of at most max_recipients invite tokens", 100);
    }
    for (const auto& token : *it) {
      if (!token.is_string()) return graphError(400, "to is a list of invite tokens", 100);
      tokens.push_back(token.get<std::string>());
    }
  }
  // Each recipient must be one of this identity's own invitable friends.
  std::map<std::string, storage::SocialIdentity> invitable;
  if (!tokens.empty()) {
    for (const auto& person : mStore->socialFriends(me.id)) {
      if (!plays(person.id)) invitable.emplace(inviteTokenOf(me.id, person.id), person);
    }
  }
  json to = json::array();
  json names = json::array();
  for (const auto& token : tokens) {
    const auto found = invitable.find(token);
    // One unknown token refuses the whole request before record is called, so nothing is stored in
    // part.
    if (found == invitable.end()) return graphError(400, "a recipient is not one of your invitable friends", 100);
    // A friend named twice is kept once, and skipping here keeps `to` and `names` in step, index
    // for index. The reply still lists the tokens as sent.
    if (std::find(to.begin(), to.end(), found->second.id) != to.end()) continue;
    to.push_back(found->second.id);
    names.push_back(found->second.name);
  }
  record(me, "apprequest",
         {{"message", *message},
          {"title", *title},
          {"data", *data},
          {"to", to},
          {"toNames", names},
          {"max_recipients", maxRecipients}});
  const auto count = mStore->socialRecords("apprequest").size();
  return reply(200, {{"request", me.id + "_" + std::to_string(count)}, {"to", tokens}});
}

HttpResponse SocialStandIn::feed(const storage::SocialIdentity& me, const HttpRequest& request) {
  const auto body = parseJsonText(request.body);
  if (!body.is_object()) return graphError(400, "the body must be a JSON object", 100);
  const auto link = textField(body, "link", kMaxLinkBytes);
  const auto name = textField(body, "name", kMaxTitleBytes);
  const auto description = textField(body, "description", kMaxMessageBytes);
  const auto message = textField(body, "message", kMaxMessageBytes);
  if (!link || !name || !description || !message) return graphError(400, "a field is too long or not text", 100);
  if (!link->empty() && !isWebAddress(*link)) return graphError(400, "the link is an http or https address", 100);
  if (link->empty() && message->empty()) return graphError(400, "a post has a link or a message", 100);
  return reply(200,
               {{"id", record(me, "feed",
                              {{"link", *link}, {"name", *name}, {"description", *description}, {"message", *message}})
                           .value("id", std::string())}});
}

HttpResponse SocialStandIn::photo(const storage::SocialIdentity& me, const HttpRequest& request) {
  const auto type = request.headers.find("content-type");
  const auto boundary = multipartBoundary(type == request.headers.end() ? "" : type->second);
  if (!boundary) return graphError(400, "a photo comes as multipart/form-data", 100);
  const auto parts = readMultipart(request.body, *boundary);
  if (!parts) return graphError(400, "the form is not whole", 100);
  // Points into `parts`, which must stay alive and unchanged while it is used. Of several parts
  // with the same name, the first `image` counts, but the last `message`.
  const FormPart* image = nullptr;
  std::string message;
  for (const auto& part : *parts) {
    if (part.name == "image" && !image) image = &part;
    if (part.name == "message") message = part.body;
  }
  if (!image) return graphError(400, "the form has no \"image\"", 100);
  if (message.size() > kMaxMessageBytes) return graphError(400, "the message is too long", 100);
  // Judged from the bytes themselves; the part's file name and content type, which the sender
  // chooses freely, are not consulted.
  const auto png = readPngHeader(image->body);
  if (!png) return graphError(400, "the image is not a PNG", 100);
  if (png->width > kMaxPhotoSide || png->height > kMaxPhotoSide) {
    return graphError(400, "the image is larger than 4096 x 4096", 100);
  }
  // The picture is kept inside the JSON body, so it is stored as base64, a third larger than the
  // file. photoOf turns it back into bytes, and both record listings leave `png` out.
  const json kept = record(me, "photo",
                           {{"message", message},
                            {"fileName", image->fileName.substr(0, 255)},
                            {"bytes", image->body.size()},
                            {"width", png->width},
                            {"height", png->height},
                            {"sha256", backend::sha256Hex(image->body)},
                            {"png", base64Of(image->body)}});
  return reply(200, {{"id", kept.value("id", std::string())}});
}

// Takes the storage's record id, not the text id that the photo call answered with. Gives nullopt
// for an id that is not among the photo records or for a body without a readable picture.
std::optional<std::string> SocialStandIn::photoOf(std::int64_t recordId) {
  for (const auto& entry : mStore->socialRecords(std::string("photo"))) {
    if (entry.id != recordId) continue;
    const auto body = json::parse(entry.body, nullptr, false);
    if (!body.is_object() || !body.contains("png") || !body["png"].is_string()) return std::nullopt;
    return bytesOfBase64(body["png"].get<std::string>());
  }
  return std::nullopt;
}

HttpResponse SocialStandIn::picture(const std::string& identityId, const HttpRequest& request) {
  // The tests on the text come before the storage lookup; `app` can exist there as a row but is
  // given no picture.
  if (identityId.empty() || identityId == kAppIdentity || identityId.size() > 64 ||
      !mStore->socialIdentity(identityId)) {
    return graphError(404, "no such identity", 803);
  }
  const auto side = [&request](const char* name) {
    const std::string text = queryParameter(request.target, name).value_or("");
    // Anything but 1 to 6 digits means 200, and six digits cannot overflow stoi. A large value
    // such as 999999 is clamped later by profilePicturePng, to 512.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return 200;
    return std::stoi(text);
  };
  HttpResponse response;
  response.contentType = "image/png";
  response.body = profilePicturePng(identityId, side("width"), side("height"));
  return response;
}

// Stores one record and answers with its public id: the caller's id, '_' and the number of records
// socialRecords then returns for that kind, whoever sent them. If identity 42 sends what becomes
// the third photo, the id is `42_3`.
json SocialStandIn::record(const storage::SocialIdentity& me, const std::string& kind, const json& body) {
  // A form's text can hold bytes that are not UTF-8, and photo may cut a file name in the middle
  // of a character; the replace handler lets such a body be stored where dump would throw.
  storage::SocialRecord entry{0, me.id, kind, body.dump(-1, ' ', false, json::error_handler_t::replace),
                              mClock->nowMillis()};
  mStore->addSocialRecord(entry);
  const auto count = mStore->socialRecords(kind).size();
  return {{"id", me.id + "_" + std::to_string(count)}};
}

HttpResponse SocialStandIn::debugToken(const HttpRequest& request) {
  const auto token = queryParameter(request.target, "input_token").value_or("");
  // Asks about input_token, which is separate from the app token that authorised this call. The
  // app token itself reports as not valid, because verify refuses it.
  const auto verdict = verify(token);
  if (const auto* user = std::get_if<backend::VerifiedSocialUser>(&verdict)) {
    return reply(200, {{"data", {{"is_valid", true}, {"user_id", user->id}}}});
  }
  return reply(200, {{"data", {{"is_valid", false}}}});
}

HttpResponse SocialStandIn::records(const HttpRequest& request) {
  json data = json::array();
  // An absent `kind` is passed on as nullopt, like an omitted --kind of the admin command, and the
  // entries keep the storage's order.
  for (const auto& entry : mStore->socialRecords(queryParameter(request.target, "kind"))) {
    json body = json::parse(entry.body, nullptr, false);
    if (body.is_object()) body.erase("png");  // the picture itself only on its own (admin social-photo)
    data.push_back({{"id", entry.id},
                    {"identityId", entry.identityId},
                    {"kind", entry.kind},
                    {"body", body},
                    {"created", entry.created}});
  }
  return reply(200, {{"data", data}});
}

}  // namespace server::social
