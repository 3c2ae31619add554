#pragma once
// Reads the members of one JSON request and remembers the first fault, so a
// handler can read everything and check once:
//   RequestReader r(request);
//   auto name = r.text("name", 64);
//   if (!r.ok()) return reply(badRequest, r.fault());
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace server {

class RequestReader {
 public:
  explicit RequestReader(const nlohmann::json& request) : mRequest(request) {}

  // A string member of at most maxLength bytes; empty only when allowEmpty.
  // A missing member gives `fallback`, or a fault when there is none.
  std::string text(std::string_view key, std::size_t maxLength, std::optional<std::string> fallback = std::nullopt,
                   bool allowEmpty = false);
  std::int64_t integer(std::string_view key, std::int64_t min, std::int64_t max,
                       std::optional<std::int64_t> fallback = std::nullopt);
  bool flag(std::string_view key, std::optional<bool> fallback = std::nullopt);
  // The member, or nullptr when absent.
  const nlohmann::json* member(std::string_view key) const;
  // A list of distinct-or-not strings, each 1..maxLength bytes, at most maxCount.
  std::vector<std::string> texts(std::string_view key, std::size_t maxCount, std::size_t maxLength);

  void fail(std::string why);
  bool ok() const { return mFault.empty(); }
  const std::string& fault() const { return mFault; }

 private:
  const nlohmann::json& mRequest;
  std::string mFault;
};

}  // namespace server
