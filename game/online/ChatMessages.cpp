/*
 * Builds and reads the strings exchanged over chat: channel names, JSON bodies for chat lines and
 * challenges, and private messages ending in a kind after a bar. Outgoing text is cleaned or
 * serialised here. Incoming text is parsed without exceptions, checked member by member and passed
 * through tameText before a name or chat line is handed back. Readers answer with an empty
 * optional when the input does not fit. The functions keep no state between calls, so they can be
 * called in any order.
 */
#include "online/ChatMessages.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

namespace online {

using Json = nlohmann::json;

namespace {

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isSpace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && isSpace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Control characters as spaces, and at most `limit` bytes without cutting a
// UTF-8 sequence in two.
}  // namespace

// Each input byte yields one output byte, so the length changes only in the final cut.
std::string tameText(const std::string& text, std::size_t limit) {
  std::string out;
  out.reserve(std::min(text.size(), limit));
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    out.push_back(c < 0x20 || c == 0x7f ? ' ' : ch);
  }
  if (out.size() > limit) {
    // Steps back while the first dropped byte is a UTF-8 continuation byte. With limit 4 and
    // "abcé" (5 bytes), out[4] is the second byte of é, so cut becomes 3 and "abc" remains.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

namespace {

// The pointer refers into `object`, so it is valid only while that Json lives; null covers both an
// absent member and one that is not a string.
const Json* textMember(const Json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return nullptr;
  return &*it;
}

}  // namespace

std::string friendsChannel(int gameVersion) { return "friends_" + std::to_string(gameVersion); }

std::string roomChatChannel(const std::string& room) {
  std::string channel = "roomChat_";
  return channel.append(room);
}

std::string cleanChatText(std::string_view typed) {
  std::string kept;
  for (char ch : trim(typed)) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80) continue;                               // a run outside ASCII goes whole, byte by byte
    if ((c < 0x20 && !isSpace(c)) || c == 0x7f) continue;  // nor control characters
    kept.push_back(isSpace(c) ? ' ' : ch);
  }
  // Trimmed a second time because dropped characters can expose spaces: "é hi" leaves " hi" in
  // kept, which becomes "hi".
  std::string text(trim(kept));
  // Only ASCII is left, so cutting at a byte cannot split a character.
  if (text.size() > kMaxChatTextLength) text.resize(kMaxChatTextLength);
  return text;
}

std::string chatBody(const std::string& playerName, const std::string& text) {
  // The replace handler substitutes invalid UTF-8 in a name or text; the default one would throw.
  return Json{{"name", playerName}, {"message", text}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<ChatLine> readChatBody(std::string_view body) {
  if (body.empty()) return std::nullopt;
  // With exceptions off, malformed text gives a discarded value, tested next.
  const Json parsed = Json::parse(body, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  const Json* name = textMember(parsed, "name");
  const Json* message = textMember(parsed, "message");
  if (!name || !message) return std::nullopt;
  return ChatLine{tameText(name->get<std::string>(), kMaxChatNameLength),
                  tameText(message->get<std::string>(), kMaxChatTextLength * 4)};
}

std::optional<PrivateMessage> splitPrivateMessage(std::string_view text) {
  // Searching from the end lets the payload contain bars itself: "a|b|accepted" gives payload
  // "a|b" and kind Accepted.
  const std::size_t bar = text.rfind('|');
  if (bar == std::string_view::npos) return std::nullopt;
  std::string kind(text.substr(bar + 1));
  std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  // An unrecognised kind is still returned, as Unknown with its payload, not as an empty optional.
  PrivateMessage message{std::string(text.substr(0, bar)), PrivateKind::Unknown};
  const std::pair<std::string_view, PrivateKind> kinds[] = {
      {kFriendRequest, PrivateKind::FriendRequest}, {kAccepted, PrivateKind::Accepted},
      {kRejected, PrivateKind::Rejected},           {kChallengeFriend, PrivateKind::ChallengeFriend},
      {kJoinGame, PrivateKind::JoinGame},           {kRejectGame, PrivateKind::RejectGame}};
  for (const auto& [name, value] : kinds)
    if (kind == name) message.kind = value;
  return message;
}

std::string privateMessage(const std::string& payload, std::string_view kind) {
  std::string text = payload;
  return text.append("|").append(kind);
}

std::string friendRequestEventText(const std::string& senderID, const std::string& senderName) {
  std::string text = "{ sender : \"";
  return text.append(senderID).append("\",senderName :\"").append(senderName).append("\"}");
}

bool isRoomCode(std::string_view code) {
  // The code stays text, so leading zeros count: "0042" passes, "42" does not.
  return code.size() == 4 && std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string challengeText(const Challenge& challenge) {
  return Json{{"gameMode", challenge.gameMode},
              {"roomName", challenge.roomName},
              {"senderName", challenge.senderName},
              {"senderID", challenge.senderID}}
      .dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Challenge> readChallenge(std::string_view text, const std::string& stampedSender) {
  const Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  const Json* mode = textMember(parsed, "gameMode");
  const Json* room = textMember(parsed, "roomName");
  const Json* name = textMember(parsed, "senderName");
  if (!mode || !room || !name) return std::nullopt;
  // The sender comes from the stamped argument; a "senderID" in the JSON is never read.
  Challenge challenge{mode->get<std::string>(), room->get<std::string>(), name->get<std::string>(), stampedSender};
  if (challenge.gameMode != "PlayWithFriends" || !isRoomCode(challenge.roomName)) return std::nullopt;
  if (challenge.senderName.size() > kMaxSenderNameBytes || stampedSender.empty() || stampedSender.size() > kMaxIdBytes)
    return std::nullopt;
  // An overlong name was already refused above, so this only turns control characters into spaces.
  challenge.senderName = tameText(challenge.senderName, kMaxSenderNameBytes);
  return challenge;
}

}  // namespace online
