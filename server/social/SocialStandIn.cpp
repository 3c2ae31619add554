#include "server/social/SocialStandIn.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/backend/Secrets.h"
#include "server/backend/TextRules.h"
#include "server/common/JsonText.h"
#include "server/social/QueryString.h"
#include "server/storage/StorageError.h"

namespace server::social {

using nlohmann::json;

namespace {

constexpr backend::Millis kTokenLifetime = 24LL * 3600 * 1000;
constexpr backend::Millis kAppTokenLifetime = 365 * kTokenLifetime;
// The stand-in's own tokens belong to this identity, which is nobody: no
// login, no "me". Test identities have numeric ids, so it never clashes.
constexpr const char* kAppIdentity = "app";
constexpr std::size_t kMaxBodyBytes = 8 * 1024 * 1024;  // photo posts

std::string tokenHash(const std::string& token) { return backend::sha256Hex("social-token:" + token); }
std::string codeHash(const std::string& code) { return backend::sha256Hex("social-code:" + code); }

HttpResponse reply(int status, const json& body) {
  HttpResponse response;
  response.status = status;
  response.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
  return response;
}

// Graph-style error object.
HttpResponse graphError(int status, const std::string& message, int code) {
  return reply(status, {{"error", {{"message", message}, {"type", "OAuthException"}, {"code", code}}}});
}

json pictureJson(const std::string& url) {
  return {{"data", {{"url", url}, {"width", 200}, {"height", 200}, {"is_silhouette", url.empty()}}}};
}

json personJson(const storage::SocialIdentity& identity) {
  return {{"id", identity.id}, {"name", identity.name}, {"picture", pictureJson(identity.pictureUrl)}};
}

std::string pathOf(const std::string& target) { return target.substr(0, target.find('?')); }

// The "message" field of a multipart photo post, when there is one.
std::string multipartMessage(const std::string& body) {
  const auto field = body.find("name=\"message\"");
  if (field == std::string::npos) return "";
  const auto start = body.find("\r\n\r\n", field);
  if (start == std::string::npos) return "";
  const auto end = body.find("\r\n--", start + 4);
  return body.substr(start + 4, end == std::string::npos ? std::string::npos : end - start - 4);
}

}  // namespace

SocialStandIn::SocialStandIn(std::shared_ptr<storage::SocialStore> store, std::shared_ptr<const backend::Clock> clock)
    : mStore(std::move(store)), mClock(std::move(clock)) {}

CreatedIdentity SocialStandIn::createIdentity(const std::string& name, const std::string& pictureUrl,
                                              const std::vector<std::string>& friendIds) {
  if (!backend::countPlainCharacters(name).value_or(0) || name.size() > 200) {
    throw std::invalid_argument("a name is 1 to 200 bytes of text without control characters");
  }
  for (const auto& friendId : friendIds) {
    if (!mStore->socialIdentity(friendId)) throw std::invalid_argument("no identity " + friendId);
  }
  CreatedIdentity created{std::to_string(std::stoull(backend::randomHex(6), nullptr, 16)), name,
                          backend::randomHex(16)};
  mStore->createSocialIdentity({created.id, name, pictureUrl}, codeHash(created.loginCode));
  for (const auto& friendId : friendIds) mStore->addSocialFriendship(created.id, friendId);
  return created;
}

std::optional<std::string> SocialStandIn::issueToken(const std::string& identityId, const std::string& loginCode) {
  const auto stored = mStore->socialLoginCodeHash(identityId);
  if (!stored || *stored != codeHash(loginCode)) return std::nullopt;
  const std::string token = backend::randomHex(32);
  mStore->addSocialToken(tokenHash(token), identityId, mClock->nowMillis() + kTokenLifetime);
  return token;
}

std::string SocialStandIn::issueAppToken() {
  if (!mStore->socialIdentity(kAppIdentity)) {
    try {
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
    return backend::SocialNetworkUnavailable{};
  }
}

std::string SocialStandIn::tokenOf(const HttpRequest& request) {
  std::string token;
  if (const auto header = request.headers.find("authorization"); header != request.headers.end()) {
    if (header->second.starts_with("Bearer ")) token = header->second.substr(7);
  }
  if (token.empty()) token = queryParameter(request.target, "access_token").value_or("");
  return token;
}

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
    if (request.body.size() > kMaxBodyBytes) return graphError(413, "the body is too large", 100);
    const std::string path = pathOf(request.target);
    if (path == "/social/oauth/access_token" && request.method == "POST") return accessToken(request);
    if (path == "/social/oauth/authorize" && request.method == "GET") return signInPage(request);
    if (path == "/social/oauth/authorize" && request.method == "POST") return signIn(request);
    if ((path == "/social/debug_token" || path == "/social/records") && request.method == "GET") {
      if (!fromTheStandIn(request)) return graphError(401, "the stand-in's own access token is required", 190);
      return path == "/social/records" ? records(request) : debugToken(request);
    }
    if (!path.starts_with("/social/me")) return graphError(404, "unknown path", 803);

    const auto me = caller(request);
    if (!me) return graphError(401, "an active access token is required", 190);
    if (path == "/social/me" && request.method == "GET") return reply(200, personJson(*me));
    if ((path == "/social/me/friends" || path == "/social/me/invitable_friends") && request.method == "GET") {
      return friendsOf(*me);
    }
    if (request.method == "POST") {
      if (path == "/social/me/apprequests") return record(*me, "apprequest", request);
      if (path == "/social/me/feed") return record(*me, "feed", request);
      if (path == "/social/me/photos") return record(*me, "photo", request);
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
  if (body.is_object() && body.contains("code_verifier")) {
    const auto text = [&body](const char* key) {
      return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
    };
    const auto identity =
        mSignInCodes.redeem(text("code"), text("code_verifier"), text("redirect_uri"), mClock->nowMillis());
    if (!identity) return graphError(400, "unknown, used or expired code, or a wrong verifier or redirect", 100);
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
  if (!isLoopbackRedirect(redirect) || !isPkceText(challenge) || state.empty() || state.size() > 256) {
    return htmlReply(400, "<!DOCTYPE html><p>The sign-in form was not sent whole.</p>\n");
  }
  const std::string id = field("id");
  const auto stored = mStore->socialLoginCodeHash(id);
  if (id.empty() || id == kAppIdentity || !stored || *stored != codeHash(field("code"))) {
    return htmlReply(401, signInPageHtml(redirect, state, challenge, "Unknown identity or wrong login code."));
  }
  const std::string code =
      mSignInCodes.issue({id, challenge, redirect, mClock->nowMillis() + SignInCodes::kCodeLifetime});
  const std::string target = redirect + (redirect.find('?') == std::string::npos ? "?" : "&") +
                             "code=" + urlEncode(code) + "&state=" + urlEncode(state);
  return htmlReply(200, continuePageHtml(target));
}

HttpResponse SocialStandIn::friendsOf(const storage::SocialIdentity& me) {
  json data = json::array();
  for (const auto& person : mStore->socialFriends(me.id)) data.push_back(personJson(person));
  return reply(200, {{"data", data}});
}

HttpResponse SocialStandIn::record(const storage::SocialIdentity& me, const std::string& kind,
                                   const HttpRequest& request) {
  json body;
  const auto type = request.headers.find("content-type");
  const bool multipart = type != request.headers.end() && type->second.starts_with("multipart/form-data");
  if (multipart) {
    body = {{"message", multipartMessage(request.body)}, {"bytes", request.body.size()}};
  } else {
    body = request.body.empty() ? json::object() : parseJsonText(request.body);
    if (!body.is_object()) return graphError(400, "the body must be a JSON object", 100);
  }
  storage::SocialRecord entry{0, me.id, kind, body.dump(-1, ' ', false, json::error_handler_t::replace),
                              mClock->nowMillis()};
  mStore->addSocialRecord(entry);
  const auto count = mStore->socialRecords(kind).size();
  const std::string id = me.id + "_" + std::to_string(count);
  if (kind == "apprequest") return reply(200, {{"request", id}, {"to", body.value("to", json())}});
  return reply(200, {{"id", id}});
}

HttpResponse SocialStandIn::debugToken(const HttpRequest& request) {
  const auto token = queryParameter(request.target, "input_token").value_or("");
  const auto verdict = verify(token);
  if (const auto* user = std::get_if<backend::VerifiedSocialUser>(&verdict)) {
    return reply(200, {{"data", {{"is_valid", true}, {"user_id", user->id}}}});
  }
  return reply(200, {{"data", {{"is_valid", false}}}});
}

HttpResponse SocialStandIn::records(const HttpRequest& request) {
  json data = json::array();
  for (const auto& entry : mStore->socialRecords(queryParameter(request.target, "kind"))) {
    data.push_back({{"id", entry.id},
                    {"identityId", entry.identityId},
                    {"kind", entry.kind},
                    {"body", json::parse(entry.body, nullptr, false)},
                    {"created", entry.created}});
  }
  return reply(200, {{"data", data}});
}

}  // namespace server::social
