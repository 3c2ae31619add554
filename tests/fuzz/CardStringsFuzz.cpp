// The card and meld strings another client sends, read against a hand: the
// meld string of a peer's hand ("7,c,*8,c,*9,c,*|k,h,*..."), and the tool's
// batch requests that carry hands as card strings. A meld string never
// places a card the hand does not hold, nor one card twice.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "BadInput.h"
#include "Commands.h"
#include "rules/CardString.h"

namespace {

const std::vector<std::string> kHand = {"a,c,", "2,c,",  "3,c,", "7,h,", "7,s,",
                                        "7,d,", "10,s,", "j,s,", "q,s,", "k,d,"};

void checkMeldString(const std::string& text) {
  const auto answer = tool::readMeldString({kHand, text});
  std::set<std::string> seen;
  std::size_t count = 0;
  const auto place = [&](const nlohmann::json& card) {
    const std::string name = card.get<std::string>();
    if (!rules::isCardString(name) || !seen.insert(name).second) __builtin_trap();
    if (std::find(kHand.begin(), kHand.end(), name) == kHand.end()) __builtin_trap();
    ++count;
  };
  for (const auto& meld : answer.at("melds")) {
    for (const auto& card : meld) place(card);
  }
  for (const auto& card : answer.at("deadwood")) place(card);
  if (count > kHand.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  rules::isCardString(text);
  checkMeldString(text);
  // The same bytes as one batch line of each request kind.
  const auto line = nlohmann::json::parse(text, nullptr, false);
  if (!line.is_object()) return 0;
  try {
    tool::readMeldString(tool::meldStringRequestFromJson(line));
  } catch (const tool::BadInput&) {
  } catch (const nlohmann::json::exception&) {  // as the tool's batch mode takes them
  }
  try {
    tool::evalHand(tool::evalRequestFromJson(line));
  } catch (const tool::BadInput&) {
  } catch (const nlohmann::json::exception&) {  // as the tool's batch mode takes them
  }
  try {
    tool::scoreRound(tool::scoreRequestFromJson(line));
  } catch (const tool::BadInput&) {
  } catch (const nlohmann::json::exception&) {  // as the tool's batch mode takes them
  }
  return 0;
}
