#pragma once
// The calls of the ad service (protocol/ads/AdsApi.h) on its address, which
// may arrive later than the first calls (the embedded server is started in
// the background): calls wait for it, and fail once no service is reachable.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdHttp.h"

namespace ads {

struct Creative {
  std::int64_t id = 0;
  std::string kind;
  std::vector<std::string> pictures;  // full addresses
  std::string clickUrl;
  int durationMs = 0;
};

struct ServedAd {
  std::string view;
  Creative creative;
};

class AdServiceClient {
 public:
  using Served = std::function<void(const std::optional<ServedAd>& ad, const std::string& failure)>;
  using Token = std::function<void(const std::optional<std::string>& token)>;
  using Accepted = std::function<void(bool accepted)>;

  explicit AdServiceClient(AdHttp& http) : mHttp(http) {}
  virtual ~AdServiceClient() = default;

  // "http://HOST:PORT"; empty: no ad service can be reached.
  void setServiceAddress(const std::string& base);
  bool located() const { return mLocated; }
  const std::string& serviceAddress() const { return mBase; }
  AdHttp& http() { return mHttp; }

  void request(const std::string& network, const std::string& unit, Served done);
  void impression(const std::string& view);
  void click(const std::string& view);
  // The completion token of a rewarded view watched to its end.
  virtual void complete(const std::string& view, Token done);
  // Whether the ad service accepts the token (once).
  void redeem(const std::string& token, Accepted done);

 private:
  using Reply = std::function<void(bool ok, const nlohmann::json& data, const std::string& failure)>;
  void call(std::string_view path, nlohmann::json body, Reply done);

  AdHttp& mHttp;
  std::string mBase;
  bool mLocated = false;
  std::vector<std::function<void()>> mWaiting;
};

}  // namespace ads
