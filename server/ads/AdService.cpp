/*
 * Answers the ad service's HTTP calls and checks what may enter its catalogue. A GET below the
 * media prefix reads a picture from disk; a POST passes the rate limiter, has its JSON body parsed
 * and goes to one handler by path. The handlers are tied together by the view that a request
 * creates: a click or a completion needs its impression first, and a redemption needs the token
 * that the completion handed out. That progress lives in the store, not in this object. The same
 * checks on creatives and units serve the operator's commands and the catalogue import.
 */
#include "server/ads/AdService.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "protocol/ads/AdsApi.h"
#include "protocol/backend/BackendErrors.h"
#include "server/ads/RewardToken.h"
#include "server/backend/Secrets.h"
#include "server/net/HttpRouter.h"
#include "server/storage/StorageError.h"

namespace server::ads {

namespace api = protocol::ads;
using nlohmann::json;
using protocol::backend::ErrorCode;

namespace {

constexpr std::size_t kMaxBodyBytes = 4096;
constexpr std::size_t kMaxPictures = 120;
constexpr std::size_t kMaxAddressBytes = 1024;

// Successful answers wrap their result in a "data" member, even when it is an empty object.
HttpResponse ok(const json& data) {
  HttpResponse response;
  response.body = json{{"data", data}}.dump();
  return response;
}

HttpResponse error(ErrorCode code, std::string_view message) { return HttpRouter::apiError(code, message); }

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool isWebAddress(std::string_view address) {
  return (startsWith(address, "https://") && address.size() > 8) ||
         (startsWith(address, "http://") && address.size() > 7);
}

// Refusing separators, a leading dot and any ".." keeps a name from leading out of its folder:
// "a..b" fails, "clip.2.png" passes.
bool safeName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  for (char c : name) {
    const bool good =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!good) return false;
  }
  return name.find("..") == std::string_view::npos;
}

// "<folder>/<file>.png" of the media folder, nothing else.
bool isMediaPath(std::string_view path) {
  // The split is at the first slash, so a second one ends up in the file part and safeName refuses
  // it: "a/b.png" passes, "a/b/c.png" does not.
  const auto slash = path.find('/');
  if (slash == std::string_view::npos) return false;
  const auto folder = path.substr(0, slash);
  const auto file = path.substr(slash + 1);
  return safeName(folder) && safeName(file) && file.size() > 4 && file.substr(file.size() - 4) == ".png";
}

// The media prefix must end in a slash for this to match, as what follows it has to start with the
// folder's name.
bool isOwnMedia(std::string_view address) {
  return startsWith(address, api::kMedia) && isMediaPath(address.substr(api::kMedia.size()));
}

// The second network has no banners, and an unknown network serves nothing.
bool networkServes(std::string_view network, std::string_view kind) {
  if (network == api::kFirstNetwork)
    return kind == api::kBanner || kind == api::kInterstitial || kind == api::kRewarded;
  if (network == api::kSecondNetwork) return kind == api::kInterstitial || kind == api::kRewarded;
  return false;
}

// What the player's side receives; the network and the operator's name for the creative are left
// out.
json creativeJson(const AdCreative& c) {
  return json{
      {"id", c.id}, {"kind", c.kind}, {"pictures", c.pictures}, {"clickUrl", c.clickUrl}, {"durationMs", c.durationMs}};
}

// A member of the body that is a non-empty string of at most `maxBytes`.
std::optional<std::string> textField(const json& body, const char* name, std::size_t maxBytes) {
  const auto it = body.find(name);
  if (it == body.end() || !it->is_string()) return std::nullopt;
  std::string value = it->get<std::string>();
  if (value.empty() || value.size() > maxBytes) return std::nullopt;
  return value;
}

}  // namespace

// Gives the first problem found. Callers run it before AdStore::addCreative, which inserts
// whatever it gets.
std::string creativeProblem(const AdCreative& c) {
  if (!networkServes(c.network, c.kind)) return "the network " + c.network + " serves no " + c.kind;
  if (c.pictures.empty()) return "a creative needs a picture";
  if (c.pictures.size() > kMaxPictures) return "too many frames";
  for (const auto& picture : c.pictures) {
    // An address in the media folder is judged by its form alone; whether the file exists is not
    // looked up here.
    if (picture.size() > kMaxAddressBytes || !(isWebAddress(picture) || isOwnMedia(picture)))
      return "a picture must be an http or https address or one of the media folder's: " + picture;
  }
  if (!c.clickUrl.empty() && (c.clickUrl.size() > kMaxAddressBytes || !isWebAddress(c.clickUrl)))
    return "the click-through address must be http or https";
  // Comes before the general range because a rewarded video also has a lower bound: 0 ms is fine
  // for a banner but not for a rewarded video. Both ends, 1000 and 120000, are allowed.
  if (c.kind == api::kRewarded && (c.durationMs < 1000 || c.durationMs > 120'000))
    return "a rewarded video lasts 1 to 120 seconds";
  if (c.durationMs < 0 || c.durationMs > 120'000) return "the duration must be 0 to 120 seconds";
  return {};
}

// The limit of 200 is the one request() puts on the "unit" member, so a longer identifier could
// never be asked for.
std::string unitProblem(const AdUnit& unit) {
  if (unit.id.empty() || unit.id.size() > 200) return "a unit identifier has 1 to 200 characters";
  if (!networkServes(unit.network, unit.kind)) return "the network " + unit.network + " serves no " + unit.kind;
  return {};
}

// Stores entries as it reads them, creatives before units. Importing a file twice adds its
// creatives again under new ids, while its units replace those of the same id.
int importHouseCatalogue(AdStore& store, const std::filesystem::path& file, Millis now) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  // Without exceptions, broken JSON gives a discarded value, which is no object, so the next check
  // covers both bad syntax and a wrong top level.
  const json catalogue = json::parse(in, nullptr, false);
  if (!catalogue.is_object()) throw std::runtime_error(file.string() + " is not a catalogue");
  int added = 0;
  for (const auto& item : catalogue.value("creatives", json::array())) {
    AdCreative creative;
    creative.network = item.value("network", "");
    creative.kind = item.value("kind", "");
    creative.name = item.value("name", "");
    creative.clickUrl = item.value("clickUrl", "");
    creative.durationMs = item.value("durationMs", 0);
    for (const auto& picture : item.value("pictures", json::array())) {
      std::string address = picture.get<std::string>();
      // The file names its own pictures relative to the media folder: "a/b.png" gets the media
      // prefix in front, the form isOwnMedia accepts.
      if (!isWebAddress(address)) address = std::string(api::kMedia) + address;
      creative.pictures.push_back(std::move(address));
    }
    if (const std::string problem = creativeProblem(creative); !problem.empty())
      throw std::runtime_error(file.string() + ": " + creative.name + ": " + problem);
    store.addCreative(creative, now);
    ++added;
  }
  for (const auto& item : catalogue.value("units", json::array())) {
    const AdUnit unit{item.value("id", ""), item.value("network", ""), item.value("kind", "")};
    if (const std::string problem = unitProblem(unit); !problem.empty())
      throw std::runtime_error(file.string() + ": " + unit.id + ": " + problem);
    store.putUnit(unit, now);
  }
  // Units are not part of the count.
  return added;
}

// The limiter is built from mClock and mOptions, so both must stay declared before it. It reads
// the members because the parameters have been moved from by then.
AdService::AdService(std::shared_ptr<storage::SqlStorage> storage, std::shared_ptr<const backend::Clock> clock,
                     AdServiceOptions options)
    : mStore(std::move(storage)),
      mClock(std::move(clock)),
      mOptions(std::move(options)),
      mLimiter(*mClock, mOptions.callsPerSecond, mOptions.callBurst) {
  // The key is settled once here, since complete() signs and redeem() reads with the same stored
  // value.
  if (mOptions.signingKey.empty()) {
    mOptions.signingKey = keyFromHex(backend::randomHex(32)).value_or(std::string());
  }
}

// Without a catalogue file no mark is written, so a file put there later is still imported at the
// next start.
void AdService::importHouseCatalogueOnce() {
  const auto file = mOptions.mediaDir / "house-catalogue.json";
  std::error_code missing;
  if (mOptions.mediaDir.empty() || !std::filesystem::exists(file, missing)) return;
  if (mStore.meta("houseImported")) return;
  importHouseCatalogue(mStore, file, mClock->nowMillis());
  // The mark follows the import, so an import that throws is not recorded as done. Its presence is
  // what counts; the time is only informative.
  mStore.setMeta("houseImported", std::to_string(mClock->nowMillis()));
}

// A storage failure in any call becomes a ServiceUnavailable answer here, so the handlers need not
// catch it.
HttpResponse AdService::handle(const HttpRequest& request) {
  const std::string path(HttpRouter::pathOf(request.target));
  try {
    // Pictures are answered before the limiter, so a video of many frames does not use up the
    // client's calls.
    if (startsWith(path, api::kMedia)) {
      if (request.method != "GET") return error(ErrorCode::MethodNotAllowed, "pictures are read with GET");
      return media(path.substr(api::kMedia.size()));
    }
    if (request.method != "POST") return error(ErrorCode::MethodNotAllowed, "the ad service takes POST");
    // Cuts the port off at the last colon, so "host:5000" and "host:5001" share one allowance.
    // Without a colon the whole text is used.
    const std::string address = request.remoteAddress.substr(0, request.remoteAddress.rfind(':'));
    // Asked before the body is measured or parsed, so a refused call costs little.
    if (!mLimiter.allow(address)) return error(ErrorCode::TooManyRequests, "too many calls; try again shortly");
    if (request.body.size() > kMaxBodyBytes) return error(ErrorCode::RequestTooLarge, "the request is too large");
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object()) return error(ErrorCode::InvalidRequest, "the body must be a JSON object");
    // The parameter hides the method of the same name, hence this->.
    if (path == api::kRequest) return this->request(body);
    if (path == api::kImpression) return impression(body);
    if (path == api::kClick) return click(body);
    if (path == api::kComplete) return complete(body);
    if (path == api::kRedeem) return redeem(body);
    return error(ErrorCode::UnknownPath, "no such call");
  } catch (const storage::StorageError&) {
    return error(ErrorCode::ServiceUnavailable, "the ad service is unavailable");
  }
}

HttpResponse AdService::media(const std::string& path) const {
  // The path comes from the request, so its form must be checked before it is joined to the
  // folder.
  if (!isMediaPath(path) || mOptions.mediaDir.empty()) return error(ErrorCode::UnknownPath, "no such picture");
  std::ifstream in(mOptions.mediaDir / path, std::ios::binary);
  if (!in) return error(ErrorCode::UnknownPath, "no such picture");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  HttpResponse response;
  // The type can be fixed because isMediaPath lets through only names ending in ".png".
  response.contentType = "image/png";
  response.body = bytes.str();
  return response;
}

HttpResponse AdService::request(const json& body) {
  const auto network = textField(body, "network", 16);
  const auto unitId = textField(body, "unit", 200);
  if (!network || !unitId) return error(ErrorCode::InvalidRequest, "a request names its network and unit");
  const auto unit = mStore.unit(*unitId);
  // A unit of another network gets the same answer as an unknown one.
  if (!unit || unit->network != *network) return error(ErrorCode::NoFill, "no such unit on this network");
  const auto creative = mStore.nextCreative(unit->network, unit->kind);
  if (!creative) return error(ErrorCode::NoFill, "no creative for this unit");
  AdView view;
  view.id = backend::randomHex(16);
  view.unitId = unit->id;
  view.creativeId = creative->id;
  view.network = unit->network;
  view.kind = unit->kind;
  // The duration is copied into the view, so complete() measures against what was served even if
  // the creative is removed meanwhile.
  view.durationMs = creative->durationMs;
  view.servedAt = mClock->nowMillis();
  // Stored before the answer leaves, as the later calls look the view up. It also counts in
  // nextCreative's rotation from now on, shown or not.
  mStore.addView(view);
  return ok(json{{"view", view.id}, {"creative", creativeJson(*creative)}});
}

// Repeating the call succeeds too, but the store keeps the first time, from which complete()
// measures.
HttpResponse AdService::impression(const json& body) {
  const auto view = textField(body, "view", 64);
  if (!view || !mStore.recordImpression(*view, mClock->nowMillis()))
    return error(ErrorCode::AdViewNotFound, "no such view");
  return ok(json::object());
}

HttpResponse AdService::click(const json& body) {
  const auto viewId = textField(body, "view", 64);
  const auto view = viewId ? mStore.view(*viewId) : std::nullopt;
  // Unlike an impression, a click is refused for a view that was served but not yet shown.
  if (!view || !view->impressionAt) return error(ErrorCode::AdViewNotFound, "no such view was shown");
  mStore.recordClick(view->id);
  const auto creative = mStore.creative(view->creativeId);
  // The address is empty both for a creative without a click-through and for one no longer in the
  // catalogue.
  return ok(json{{"clickUrl", creative ? creative->clickUrl : std::string()}});
}

HttpResponse AdService::complete(const json& body) {
  const auto viewId = textField(body, "view", 64);
  const auto view = viewId ? mStore.view(*viewId) : std::nullopt;
  if (!view || view->kind != api::kRewarded || !view->impressionAt)
    return error(ErrorCode::AdViewNotFound, "no rewarded video of that view was shown");
  const Millis now = mClock->nowMillis();
  // With an impression at 10000, a duration of 30000 and a slack of 500, reports count from 39500
  // on.
  if (now < *view->impressionAt + view->durationMs - mOptions.completionSlack)
    return error(ErrorCode::RewardNotEarned, "the video was not watched to its end");
  // The store lets one report through per view, even when two arrive together; the token is signed
  // only after that, so a view yields a single token.
  if (!mStore.recordCompletion(view->id, now))
    return error(ErrorCode::RewardAlreadyClaimed, "the video's completion was reported before");
  const std::string token = signRewardToken(mOptions.signingKey, {view->id, now + mOptions.tokenLifetime});
  return ok(json{{"token", token}});
}

HttpResponse AdService::redeem(const json& body) {
  const auto token = textField(body, "token", 256);
  const auto claim = token ? readRewardToken(mOptions.signingKey, *token) : std::nullopt;
  const Millis now = mClock->nowMillis();
  // A token still counts in the very millisecond it expires.
  if (!claim || claim->expires < now) return error(ErrorCode::RewardTokenRejected, "the token is not valid");
  // The signature alone does not stop a second use; the redemption recorded on the view does.
  if (!mStore.recordRedemption(claim->viewId, now))
    return error(ErrorCode::RewardAlreadyClaimed, "the reward of this video was claimed before");
  return ok(json{{"view", claim->viewId}});
}

}  // namespace server::ads
