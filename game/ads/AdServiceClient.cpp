/*
 * Wraps the ad service's JSON calls in callbacks. The requests share one path, call, which holds
 * them until an address is known, posts the body and unwraps the "data" member of the answer. The
 * public methods then only turn that member into their own result, and impression and click ignore
 * it.
 */
#include "ads/AdServiceClient.h"

#include <nlohmann/json.hpp>

#include "protocol/ads/AdsApi.h"

namespace ads {

using nlohmann::json;
namespace api = protocol::ads;

void AdServiceClient::setServiceAddress(const std::string& base) {
  mBase = base;
  // Must be set before the waiting calls run, or they would queue themselves again.
  mLocated = true;
  auto waiting = std::move(mWaiting);
  mWaiting.clear();
  for (auto& call : waiting) call();
}

void AdServiceClient::call(std::string_view path, json body, Reply done) {
  if (!mLocated) {
    // path is kept as a view, so the text it points to must outlive the wait.
    mWaiting.push_back([this, path, body = std::move(body), done = std::move(done)]() mutable {
      call(path, std::move(body), std::move(done));
    });
    return;
  }
  if (mBase.empty()) {
    // Answers before call returns, so callers must be ready for their callback to run at once.
    done(false, json::object(), "no ad service");
    return;
  }
  mHttp.post(mBase + std::string(path), body.dump(), [done = std::move(done)](const HttpReply& reply) {
    if (!reply.reached) return done(false, json::object(), reply.failure);
    // With exceptions switched off, malformed text gives a value that is not an object, and the
    // check below turns it into a failure.
    const json parsed = json::parse(reply.body, nullptr, false);
    if (reply.status != 200 || !parsed.is_object() || !parsed.contains("data")) {
      std::string why = "ad service answered " + std::to_string(reply.status);
      if (parsed.is_object() && parsed.contains("error")) why += ": " + parsed["error"].value("name", "");
      return done(false, json::object(), why);
    }
    done(true, parsed["data"], "");
  });
}

void AdServiceClient::request(const std::string& network, const std::string& unit, Served done) {
  call(api::kRequest, json{{"network", network}, {"unit", unit}},
       [this, done = std::move(done)](bool ok, const json& data, const std::string& failure) {
         if (!ok) return done(std::nullopt, failure);
         // at and get throw on a missing or mistyped member, which ends in one failure for the
         // whole ad. clickUrl and durationMs may be missing and fall back to empty and 0.
         try {
           ServedAd ad;
           ad.view = data.at("view").get<std::string>();
           const json& c = data.at("creative");
           ad.creative.id = c.at("id").get<std::int64_t>();
           ad.creative.kind = c.at("kind").get<std::string>();
           ad.creative.clickUrl = c.value("clickUrl", "");
           ad.creative.durationMs = c.value("durationMs", 0);
           for (const auto& picture : c.at("pictures"))
             ad.creative.pictures.push_back(resolveAddress(mBase, picture.get<std::string>()));
           if (ad.creative.pictures.empty()) return done(std::nullopt, "a creative without pictures");
           done(ad, "");
         } catch (const json::exception&) {
           done(std::nullopt, "an ad the service described badly");
         }
       });
}

// Nobody waits for the outcome: a failed report is dropped without a retry.
void AdServiceClient::impression(const std::string& view) {
  call(api::kImpression, json{{"view", view}}, [](bool, const json&, const std::string&) {});
}

void AdServiceClient::click(const std::string& view) {
  call(api::kClick, json{{"view", view}}, [](bool, const json&, const std::string&) {});
}

void AdServiceClient::complete(const std::string& view, Token done) {
  call(api::kComplete, json{{"view", view}}, [done = std::move(done)](bool ok, const json& data, const std::string&) {
    // Checked before get, which would throw on a token that is not a string.
    if (!ok || !data.contains("token") || !data["token"].is_string()) return done(std::nullopt);
    done(data["token"].get<std::string>());
  });
}

void AdServiceClient::redeem(const std::string& token, Accepted done) {
  call(api::kRedeem, json{{"token", token}},
       [done = std::move(done)](bool ok, const json&, const std::string&) { done(ok); });
}

}  // namespace ads
