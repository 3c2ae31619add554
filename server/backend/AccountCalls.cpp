// Logins, social linking and the account's name and picture.
#include <limits>

#include "server/backend/BackendService.h"
#include "server/backend/Secrets.h"
#include "server/backend/TextRules.h"
#include "server/storage/StorageError.h"

namespace server::backend {

using nlohmann::json;

namespace {

// These limits count bytes, not characters, so text outside ASCII reaches them sooner.
constexpr std::size_t kMaxCustomIdBytes = 100;
constexpr std::size_t kMaxTokenBytes = 4096;
constexpr std::size_t kMaxUrlBytes = 1024;

json accountInfoJson(const storage::Account& account) {
  // Stays null for an account without a social identity, so the "socialInfo" key is present either
  // way.
  json social = nullptr;
  if (account.socialId) social = {{"id", *account.socialId}, {"fullName", account.socialName}};
  return {{"accountId", account.id},
          {"created", account.created},
          {"displayName", account.displayName},
          {"avatarUrl", account.avatarUrl},
          {"socialInfo", social}};
}

json userDataJson(const storage::UserData& data) {
  // Starts as an object so that an account without data gives {} and not null.
  json result = json::object();
  for (const auto& [key, record] : data) {
    result[key] = {{"value", record.value},
                   {"permission", record.isPublic ? "Public" : "Private"},
                   {"lastUpdated", record.updated}};
  }
  return result;
}

// Custom identifiers are login secrets of a device: kept only as a hash.
std::string customIdHash(const std::string& customId) { return sha256Hex("custom:" + customId); }

// randomHex counts bytes (32 of them make the 256-bit ticket below), so an account id carries 64
// random bits.
std::string newAccountId() { return randomHex(8); }

}  // namespace

// A part is left out only when the request asks for it with false.
static bool asksFor(const json& infoRequest, const char* part) {
  // A request that is null or no object asks for everything. Within an object {"GetUserData":
  // false} leaves that part out, while a missing member or a value that is no boolean, such as 0,
  // keeps it.
  if (!infoRequest.is_object()) return true;
  const auto member = infoRequest.find(part);
  return member == infoRequest.end() || !member->is_boolean() || member->get<bool>();
}

json BackendService::loginPayload(const storage::Account& account, const json& infoRequest) {
  json payload = json::object();
  if (asksFor(infoRequest, "GetUserVirtualCurrency")) payload["virtualCurrency"] = mStorage->balances(account.id);
  if (asksFor(infoRequest, "GetUserAccountInfo")) payload["accountInfo"] = accountInfoJson(account);
  if (asksFor(infoRequest, "GetPlayerProfile")) {
    // The contains() test is required: on a const json, operator[] with a missing key is undefined
    // behaviour. Without constraints the empty object makes asksFor() include both the name and
    // the picture.
    const json constraints = infoRequest.is_object() && infoRequest.contains("ProfileConstraints")
                                 ? infoRequest["ProfileConstraints"]
                                 : json::object();
    json profile{{"accountId", account.id}};
    if (asksFor(constraints, "ShowDisplayName")) profile["displayName"] = account.displayName;
    if (asksFor(constraints, "ShowAvatarUrl")) profile["avatarUrl"] = account.avatarUrl;
    payload["playerProfile"] = profile;
  }
  if (asksFor(infoRequest, "GetUserData"))
    payload["userData"] = userDataJson(mStorage->userData(account.id, {}, false));
  if (asksFor(infoRequest, "GetTitleData")) payload["titleData"] = mStorage->titleData();
  if (asksFor(infoRequest, "GetPlayerStatistics")) payload["statistics"] = currentStatistics(account.id);
  return payload;
}

Reply BackendService::startSession(const storage::Account& account, bool newlyCreated, const json& infoRequest) {
  // Both logins end here. Expired sessions go first, and the trim to maxLiveTicketsPerAccount
  // comes after addSession so that the new session is counted in it.
  removeExpiredSessionsNow();
  const std::string ticket = randomHex(32);  // 256 bits
  const Millis expires = mClock->nowMillis() + mLimits.ticketLifetime;
  // Storage gets only the hash of the ticket; the ticket itself leaves in the reply and cannot be
  // read back later.
  mStorage->addSession(sha256Hex(ticket), account.id, expires);
  mStorage->keepNewestSessions(account.id, mLimits.maxLiveTicketsPerAccount);
  return json{{"accountId", account.id},
              {"sessionTicket", ticket},
              {"ticketExpires", expires},
              {"newlyCreated", newlyCreated},
              {"payload", loginPayload(account, infoRequest)}};
}

Reply BackendService::loginWithCustomId(const Call& call) {
  RequestFields fields(call.body);
  // Empty when the field is missing or breaks a rule; `fields` remembers the problem, and ok() is
  // asked only after all the fields have been read.
  const auto customId = fields.text("customId", true, kMaxCustomIdBytes);
  const bool create = fields.flag("createAccount", false);
  const json* info = fields.object("infoRequestParameters", false);
  // A null here makes asksFor() include every part of the payload.
  const json infoRequest = info ? *info : json(nullptr);
  // value_or(0) folds two refusals into one: text that has no count and text with a count of zero.
  if (customId && !countPlainCharacters(*customId).value_or(0)) {
    fields.reject("customId", "must be non-empty text without control characters");
  }
  if (!fields.ok()) return fields.error();

  const std::string hash = customIdHash(*customId);
  if (auto account = mStorage->accountByCustomIdHash(hash)) return startSession(*account, false, infoRequest);
  if (!create) return failure(ErrorCode::AccountNotFound, "no account has this custom id");
  // Asked only when an account is about to be created, so logins to existing accounts and requests
  // without createAccount do not use up the address's allowance.
  if (!mRegistrationLimiter.allow(call.address)) {
    return failure(ErrorCode::TooManyRequests, "too many new accounts from this address; slow down");
  }
  try {
    mStorage->createAccount(storage::NewAccount{newAccountId(), hash, std::nullopt, "", mClock->nowMillis()});
  } catch (const storage::StorageConflict&) {
    // Another login with the same id created it a moment ago: use that one.
    if (auto account = mStorage->accountByCustomIdHash(hash)) return startSession(*account, false, infoRequest);
    // The conflict was not about this custom id, since no account has it even now, so the caller
    // gets the exception.
    throw;
  }
  // Read back so that startSession works from the account as storage holds it.
  const auto account = mStorage->accountByCustomIdHash(hash);
  if (!account) throw storage::StorageError("the new account vanished");
  return startSession(*account, true, infoRequest);
}

Reply BackendService::logout(const Call& call) {
  // Removes the session of the ticket this call came with; the account's other sessions stay.
  mStorage->removeSession(call.ticketHash);
  return json::object();
}

// The result is the refusal to send, and an empty one means success with `user` filled in. It also
// reports what the caller's earlier reads from `fields` found wrong, so callers read their other
// fields first.
std::optional<Reply> BackendService::verifySocialToken(RequestFields& fields, VerifiedSocialUser& user) {
  const auto token = fields.text("accessToken", true, kMaxTokenBytes);
  if (token && token->empty()) fields.reject("accessToken", "must not be empty");
  if (!fields.ok()) return Reply(fields.error());
  // Tested after the fields, so a malformed request is answered as such even when no social
  // network is configured.
  if (!mSocialVerifier) {
    return failure(ErrorCode::ServiceUnavailable, "the social network is not configured");
  }
  const auto verdict = mSocialVerifier->verify(*token);
  if (std::holds_alternative<InvalidSocialToken>(verdict)) {
    return failure(ErrorCode::InvalidSocialToken, "the social network refused the access token");
  }
  if (std::holds_alternative<SocialNetworkUnavailable>(verdict)) {
    return failure(ErrorCode::ServiceUnavailable, "the social network cannot be reached");
  }
  // The other two outcomes have returned above; std::get would throw on them.
  user = std::get<VerifiedSocialUser>(verdict);
  return std::nullopt;
}

Reply BackendService::loginWithSocial(const Call& call) {
  RequestFields fields(call.body);
  const bool create = fields.flag("createAccount", false);
  const json* info = fields.object("infoRequestParameters", false);
  const json infoRequest = info ? *info : json(nullptr);
  VerifiedSocialUser user;
  if (auto refused = verifySocialToken(fields, user)) return *refused;

  auto account = mStorage->accountBySocialId(user.id);
  bool created = false;
  if (!account) {
    if (!create) return failure(ErrorCode::AccountNotFound, "no account has this social identity");
    if (!mRegistrationLimiter.allow(call.address)) {
      return failure(ErrorCode::TooManyRequests, "too many new accounts from this address; slow down");
    }
    try {
      mStorage->createAccount(
          storage::NewAccount{newAccountId(), std::nullopt, user.id, user.fullName, mClock->nowMillis()});
      // Reached only when this call made the account. After a conflict it stays false, and the
      // reply says newlyCreated false for the account the other login created.
      created = true;
    } catch (const storage::StorageConflict&) {
      // created by a simultaneous login: fall through and use it
    }
    // Runs after a conflict as well as after a creation, and finds the account in either case.
    account = mStorage->accountBySocialId(user.id);
    if (!account) throw storage::StorageError("the new account vanished");
  }
  // Done at each social login, so a name or friend list changed on the social network is taken
  // over here.
  mStorage->setSocialProfile(account->id, user.fullName, user.friendIds);
  // `account` was read before the profile was stored; without this the payload would carry the old
  // name.
  account->socialName = user.fullName;
  return startSession(*account, created, infoRequest);
}

Reply BackendService::linkSocial(const Call& call) {
  RequestFields fields(call.body);
  VerifiedSocialUser user;
  if (auto refused = verifySocialToken(fields, user)) return *refused;

  const auto account = mStorage->accountById(call.accountId);
  if (!account) return failure(ErrorCode::AccountNotFound, "the account no longer exists");
  // Linking is refused even when the identity sent is the one already linked.
  if (account->socialId) {
    return failure(ErrorCode::AccountAlreadyLinked, "this account already has a social identity");
  }
  // Catches the usual case early. Another call can still claim the identity between this read and
  // the write below, so the conflict there gets the same answer.
  const auto owner = mStorage->accountBySocialId(user.id);
  if (owner) {
    return failure(ErrorCode::LinkedAccountAlreadyClaimed, "this social identity belongs to another account");
  }
  try {
    mStorage->linkSocialIdentity(account->id, user.id, user.fullName);
  } catch (const storage::StorageConflict&) {
    return failure(ErrorCode::LinkedAccountAlreadyClaimed, "this social identity belongs to another account");
  }
  mStorage->setSocialProfile(account->id, user.fullName, user.friendIds);
  return json::object();
}

Reply BackendService::accountInfo(const Call& call) {
  RequestFields fields(call.body);
  const auto accountId = fields.text("accountId", false, 64);
  if (!fields.ok()) return fields.error();
  // Without an accountId in the request the caller's own account is returned.
  const auto account = mStorage->accountById(accountId.value_or(call.accountId));
  if (!account) return failure(ErrorCode::AccountNotFound, "no such account");
  return json{{"accountInfo", accountInfoJson(*account)}};
}

Reply BackendService::updateDisplayName(const Call& call) {
  RequestFields fields(call.body);
  // Any text is read here, however long: a name that breaks a rule, its
  // length included, is answered InvalidDisplayName.
  const auto sent = fields.text("displayName", true, std::numeric_limits<std::size_t>::max());
  if (!fields.ok()) return fields.error();
  // Gives the name in the form to be stored, or nothing when it breaks a rule. The reply returns
  // that form, which may differ from the text sent.
  const auto name = displayNameAsKept(*sent);
  if (!name) {
    ApiError error{ErrorCode::InvalidDisplayName,
                   "a display name has 1 to 25 characters (at most 200 bytes), shows something, and has no "
                   "control characters or direction overrides",
                   {}};
    // Repeats the message under the field's name, so that a client can show it beside the input.
    error.details["displayName"].push_back(error.message);
    return error;
  }
  mStorage->setDisplayName(call.accountId, *name);
  return json{{"displayName", *name}};
}

Reply BackendService::updateAvatarUrl(const Call& call) {
  RequestFields fields(call.body);
  const auto url = fields.text("imageUrl", true, kMaxUrlBytes);
  // The test for a value comes first because text() gives none when the field is missing or longer
  // than kMaxUrlBytes, and that problem is already noted.
  if (url && !isValidAvatarUrl(*url)) {
    fields.reject("imageUrl", "must be an http or https address or a guest picture's number");
  }
  if (!fields.ok()) return fields.error();
  mStorage->setAvatarUrl(call.accountId, *url);
  return json::object();
}

}  // namespace server::backend
