#pragma once
// What a backend call answers: the data of a success or an error with its
// code, message and per-field details.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "protocol/backend/BackendErrors.h"

namespace server::backend {

using protocol::backend::ErrorCode;

struct ApiError {
  ErrorCode code = ErrorCode::InvalidRequest;
  std::string message;
  std::map<std::string, std::vector<std::string>> details;
};

using Reply = std::variant<nlohmann::json, ApiError>;

inline Reply failure(ErrorCode code, std::string message) { return ApiError{code, std::move(message), {}}; }

inline Reply invalidField(const std::string& field, std::string message) {
  ApiError error{ErrorCode::InvalidRequest, "invalid request: " + field + " " + message, {}};
  error.details[field].push_back(std::move(message));
  return error;
}

}  // namespace server::backend
