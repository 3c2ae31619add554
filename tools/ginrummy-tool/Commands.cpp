/*
 * Answers the tool's questions about gin rummy hands, with JSON in and out. The FromJson functions
 * check the shape of a line and fill a request; evalHand, readMeldString and scoreRound take such
 * a request, get the cards from a Table, seat them in a Player and report what the rules code
 * finds. The rules calls change the Player, so the order of calls within each command matters.
 * Input that does not fit raises BadInput with a message for the user.
 */
#include "Commands.h"

#include "BadInput.h"
#include "HandInput.h"
#include "rules/Player.h"
#include "rules/RoundScoring.h"

namespace tool {

using rules::Card;
using rules::CardList;
using rules::Meld;
using rules::Player;

namespace {

Json cardsJson(const CardList& cards) { return Json(rules::cardStrings(cards)); }

Json meldsJson(const std::vector<Meld>& melds) {
  Json out = Json::array();
  for (const Meld& meld : melds) out.push_back(cardsJson(meld.mCards));
  return out;
}

Json cardOrNull(const Card* card) { return card ? Json(card->mCardStr) : Json(nullptr); }

// Both branches group the seat's cards and return the total that evalHand reports as deadwood.
// Call it before reading the melds or the deadwood list.
int evaluate(Player& seat, EvalMode mode) { return mode == EvalMode::Local ? seat.updateMelds() : seat.groupCards(); }

// The seat receives the table's Card pointers, not copies made here.
Player seatWith(const CardList& cards) {
  Player seat;
  for (Card* card : cards) seat.addCard(card, 1);
  return seat;
}

const char* bonusName(rules::RoundBonus bonus) {
  switch (bonus) {
    case rules::RoundBonus::Gin: return "gin";
    case rules::RoundBonus::BigGin: return "bigGin";
    case rules::RoundBonus::Undercut: return "undercut";
    // No bonus leads to the null pointer below, which scoreRound turns into a JSON null.
    case rules::RoundBonus::None: break;
  }
  return nullptr;
}

// Only a missing key can be optional. A key that is present must hold a list of strings, so an
// explicit null is refused, unlike in optionalString.
std::vector<std::string> stringList(const Json& line, const char* key, bool required) {
  if (!line.contains(key)) {
    if (required) throw BadInput(std::string("missing \"") + key + "\"");
    return {};
  }
  const Json& value = line.at(key);
  if (!value.is_array()) throw BadInput(std::string("\"") + key + "\" must be a list of card strings");
  std::vector<std::string> out;
  for (const Json& item : value) {
    if (!item.is_string()) throw BadInput(std::string("\"") + key + "\" must hold only strings");
    out.push_back(item.get<std::string>());
  }
  return out;
}

std::optional<std::string> optionalString(const Json& line, const char* key) {
  // A null value counts as absent, so a caller may send every key and leave some unset.
  if (!line.contains(key) || line.at(key).is_null()) return std::nullopt;
  if (!line.at(key).is_string()) throw BadInput(std::string("\"") + key + "\" must be a string");
  return line.at(key).get<std::string>();
}

// Runs first in each FromJson function, so that the key lookups after it can rely on an object.
void requireObject(const Json& line) {
  if (!line.is_object()) throw BadInput("each line must be a JSON object");
}

}  // namespace

// The match is exact, so "Local" is refused.
EvalMode parseMode(const std::string& text) {
  if (text == "local") return EvalMode::Local;
  if (text == "computer") return EvalMode::Computer;
  throw BadInput("unknown mode \"" + text + "\" (use local or computer)");
}

Json evalHand(const EvalRequest& request) {
  requireHandSize(request.hand, "the hand");
  Table table;
  CardList cards = table.hand(request.hand, "the hand");
  Player seat = seatWith(cards);
  // The taken card is marked before the evaluation and the discard choice, so both run with the
  // mark in place. It is looked up in the seat, so naming a card outside the hand is an input
  // error.
  if (request.taken) {
    Card* taken = seat.getCard(*request.taken);
    if (!taken) throw BadInput("the taken card \"" + *request.taken + "\" is not in the hand");
    taken->mCanDiscard = false;
  }

  // Everything reported below rests on this grouping, so it must come first.
  int deadwoodTotal = evaluate(seat, request.mode);
  Json out;
  out["hand"] = cardsJson(seat.mCards);
  out["melds"] = meldsJson(seat.mMelds);
  out["deadwood"] = cardsJson(seat.mDeadWoodList);
  out["deadwoodTotal"] = deadwoodTotal;
  out["countForKnock"] = seat.getCountForKnock();
  out["canKnock"] = seat.canKnock();
  out["gin"] = seat.isGin();
  out["bigGin"] = seat.isBigGin();
  out["discardOnKnock"] = cardOrNull(seat.getDiscardCardOnKnock());
  // Saved now, while the grouping still matches the melds already put in `out`; asking after the
  // discard choice could describe a different one.
  std::string meldString = seat.getMeldstr();
  // Regroups the hand and shortens the deadwood, so it is asked last.
  out["cardToDiscard"] = cardOrNull(seat.getCardToDiscard());
  out["meldString"] = meldString;
  return out;
}

Json readMeldString(const MeldStringRequest& request) {
  requireHandSize(request.hand, "the hand");
  Table table;
  Player seat = seatWith(table.hand(request.hand, "the hand"));
  // Here the melds come from the given text, not from a search by evaluate, and the result shows
  // how that text was read.
  seat.updateMelds(request.text);
  Json out;
  out["melds"] = meldsJson(seat.mMelds);
  out["deadwood"] = cardsJson(seat.mDeadWoodList);
  return out;
}

Json scoreRound(const ScoreRequest& request) {
  // Sizes are checked here because the two seats differ: 10 or 11 cards for the knocker, exactly
  // 10 for the defender.
  size_t knockerSize = request.knocker.size();
  if (knockerSize != 10 && knockerSize != 11)
    throw BadInput("the knocker holds " + std::to_string(knockerSize) + " cards; it must hold 10, or 11 as a big gin");
  if (request.defender.size() != 10)
    throw BadInput("the defender holds " + std::to_string(request.defender.size()) + " cards; it must hold 10");
  Table table;
  // The vector is never resized after this, so the references and the winner pointer compared
  // below stay valid.
  std::vector<Player> seats(2);
  for (Card* card : table.hand(request.knocker, "the knocker's hand")) seats[0].addCard(card, 0);
  for (Card* card : table.hand(request.defender, "the defender's hand")) seats[1].addCard(card, 1);
  Player& knocker = seats[0];
  Player& defender = seats[1];
  // The knock is set before either hand is grouped and scored.
  knocker.setKnocked();
  evaluate(knocker, request.knockerMode);
  evaluate(defender, request.defenderMode);
  // This can only be checked after grouping, since it depends on the melds found by the chosen
  // mode. For example, 11 cards with one left over are refused.
  if (knockerSize == 11 && !knocker.mDeadWoodList.empty())
    throw BadInput("the knocker holds 11 cards but not all are melded; 11 cards are a big gin only");

  CardList layoffs;
  rules::RoundScore score = rules::scoreKnockedRound(knocker, defender, &layoffs);
  Json out;
  // The winner is told by address, so `score` must refer to these same two seats and not to
  // copies.
  out["winner"] = score.winner == &knocker ? "knocker" : "defender";
  out["points"] = score.points;
  const char* bonus = bonusName(score.bonus);
  out["bonus"] = bonus ? Json(bonus) : Json(nullptr);
  out["knockerDeadwood"] = score.knockerDeadwood;
  out["defenderDeadwood"] = score.defenderDeadwood;
  out["layoffs"] = cardsJson(layoffs);
  // Read after scoring, so any change the scoring made to the two seats appears in the answer.
  out["knockerMelds"] = meldsJson(knocker.mMelds);
  out["defenderDeadwoodCards"] = cardsJson(defender.mDeadWoodList);
  return out;
}

EvalRequest evalRequestFromJson(const Json& line) {
  requireObject(line);
  EvalRequest request;
  request.hand = stringList(line, "hand", true);
  // Without a mode the request keeps its own default; parseMode is asked only when one was given.
  if (auto mode = optionalString(line, "mode")) request.mode = parseMode(*mode);
  request.taken = optionalString(line, "taken");
  return request;
}

MeldStringRequest meldStringRequestFromJson(const Json& line) {
  requireObject(line);
  MeldStringRequest request;
  request.hand = stringList(line, "hand", true);
  auto text = optionalString(line, "text");
  // An absent or null text is refused, but an empty string is passed on as given.
  if (!text) throw BadInput("missing \"text\"");
  request.text = *text;
  return request;
}

ScoreRequest scoreRequestFromJson(const Json& line) {
  requireObject(line);
  ScoreRequest request;
  request.knocker = stringList(line, "knocker", true);
  request.defender = stringList(line, "defender", true);
  // Each side has its own mode, so one round can set the two ways of grouping against each other.
  if (auto mode = optionalString(line, "knockerMode")) request.knockerMode = parseMode(*mode);
  if (auto mode = optionalString(line, "defenderMode")) request.defenderMode = parseMode(*mode);
  return request;
}

}  // namespace tool
