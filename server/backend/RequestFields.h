#pragma once
// Reads the members of a request body by name and type, collecting every
// problem so that the answer can name all bad fields at once. Nothing is
// changed by a call whose fields do not all pass.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/backend/ApiReply.h"

namespace server::backend {

class RequestFields {
 public:
  explicit RequestFields(const nlohmann::json& body) : mBody(body) {}

  // A string of at most `maxBytes` bytes of valid UTF-8.
  std::optional<std::string> text(const char* name, bool required, std::size_t maxBytes);
  std::optional<std::int64_t> integer(const char* name, bool required, std::int64_t min, std::int64_t max);
  bool flag(const char* name, bool fallback);
  // A list of strings, each at most `maxBytes`.
  std::optional<std::vector<std::string>> textList(const char* name, std::size_t maxItems, std::size_t maxBytes);
  // An object member (or nothing when absent and not required).
  const nlohmann::json* object(const char* name, bool required);

  void reject(const std::string& name, const std::string& problem);
  bool ok() const { return mError.details.empty(); }
  ApiError error() const;

 private:
  const nlohmann::json* member(const char* name, bool required);

  const nlohmann::json& mBody;
  ApiError mError;
};

}  // namespace server::backend
