// What the table tells the player besides the cards: why a move was refused,
// and what the other player just did.
#include "match/GameScene.h"

namespace match {

using localization::LKeys;

namespace {

// "{0} took {1}": each {n} becomes args[n]; what is put in is not read again,
// so a name with braces stays as it is.
std::string fill(const std::string& text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size() + 32);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '0' && text[i + 1] <= '9') {
      const size_t n = size_t(text[i + 1] - '0');
      if (n < args.size()) out += args[n];
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out;
}

// A plain-text name inside rich text: its own tags must not take effect.
std::string escaped(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '<')
      out += "\xE2\x80\xB9";  // a single angle quote looks alike and opens no tag
    else
      out += c;
  }
  return out;
}

}  // namespace

std::string GameScene::cardLabel(const rules::Card* card) {
  if (!card) return {};
  std::string face;
  switch (card->mFaceCard) {
    case rules::FaceCards::Ace: face = "A"; break;
    case rules::FaceCards::Jack: face = "J"; break;
    case rules::FaceCards::Queen: face = "Q"; break;
    case rules::FaceCards::King: face = "K"; break;
    default: face = std::to_string(card->mFaceValue); break;
  }
  switch (card->mSymbol) {
    case rules::CardSymbols::Club: return "<#F4F1E6>" + face + "\xE2\x99\xA3</color>";
    case rules::CardSymbols::Spade: return "<#F4F1E6>" + face + "\xE2\x99\xA0</color>";
    case rules::CardSymbols::Heart: return "<#FF6B6B>" + face + "\xE2\x99\xA5</color>";
    case rules::CardSymbols::Diamond: return "<#FF6B6B>" + face + "\xE2\x99\xA6</color>";
    default: return face;
  }
}

void GameScene::showRefusal(rules::Refusal why) {
  LKeys key;
  switch (why) {
    case rules::Refusal::NotYourTurn: key = LKeys::REFUSENOTYOURTURN; break;
    case rules::Refusal::AlreadyDrew: key = LKeys::REFUSEALREADYDREW; break;
    case rules::Refusal::MustDrawFirst: key = LKeys::REFUSEDRAWFIRST; break;
    case rules::Refusal::FirstPickOnly: key = LKeys::REFUSEFIRSTPICK; break;
    case rules::Refusal::JustTaken: key = LKeys::REFUSEJUSTTAKEN; break;
    case rules::Refusal::TooMuchDeadwood: key = LKeys::REFUSEDEADWOOD; break;
    case rules::Refusal::CardNotHeld: key = LKeys::REFUSESELECT; break;
    // The rest cannot come from a tap on a shown button or card, or the
    // table already shows why (the deal, the end of the round).
    default: return;
  }
  mView->showToast(mView->localize(key), 2.0f);
}

void GameScene::announceMove(int seat, LKeys text, const rules::Card* taken, const rules::Card* thrown) {
  if (seat == YOU || seat < 0 || size_t(seat) >= mPlayers.size()) return;
  std::vector<std::string> args{escaped(mPlayers[size_t(seat)].mName)};
  if (taken) args.push_back(cardLabel(taken));
  if (thrown) args.push_back(cardLabel(thrown));
  mView->showMoveLine(seat, fill(mView->localize(text), args), 4.0f);
}

}  // namespace match
