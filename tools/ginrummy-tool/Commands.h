#pragma once
// The tool's evaluation commands. Each takes a parsed request and returns its
// JSON result, or throws BadInput.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tool {

using Json = nlohmann::ordered_json;

enum class EvalMode { Local, Computer };

struct EvalRequest {
  std::vector<std::string> hand;  // in slot order
  EvalMode mode = EvalMode::Local;
  std::optional<std::string> taken;
};

struct MeldStringRequest {
  std::vector<std::string> hand;
  std::string text;
};

struct ScoreRequest {
  std::vector<std::string> knocker;
  std::vector<std::string> defender;
  EvalMode knockerMode = EvalMode::Computer;
  EvalMode defenderMode = EvalMode::Computer;
};

Json evalHand(const EvalRequest& request);
Json readMeldString(const MeldStringRequest& request);
Json scoreRound(const ScoreRequest& request);

EvalMode parseMode(const std::string& text);

// The same requests as one JSON object each (a line of --batch input).
EvalRequest evalRequestFromJson(const Json& line);
MeldStringRequest meldStringRequestFromJson(const Json& line);
ScoreRequest scoreRequestFromJson(const Json& line);

}  // namespace tool
