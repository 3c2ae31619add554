#pragma once
// The texts that travel over the chat service: the in-match chat line's JSON
// body, the private messages of friend requests and challenges, and the
// clean-up of what the player typed. Pure functions; nothing here trusts a
// name or an identifier written inside a text: who sent a message is what
// the chat service stamped on it.
#include <optional>
#include <string>
#include <string_view>

namespace online {

// Channel names.
std::string friendsChannel(int gameVersion);           // "friends_" + version
std::string roomChatChannel(const std::string& room);  // "roomChat_" + room

// --- in-match chat
inline constexpr std::size_t kMaxChatTextLength = 200;  // characters the input field takes
inline constexpr std::size_t kMaxChatNameLength = 64;   // bytes of a sender's name that are shown

// The typed text trimmed, without any character outside 7-bit ASCII (nor
// control characters), cut to kMaxChatTextLength; empty when nothing is left.
std::string cleanChatText(std::string_view typed);
// {"name": ..., "message": ...} with standard JSON escaping.
std::string chatBody(const std::string& playerName, const std::string& text);

struct ChatLine {
  std::string name;
  std::string message;
};
// The body's two strings, or nothing for a body that is not such an object.
// Control characters become spaces and overlong members are cut, so a line
// can never reach past its own row.
std::optional<ChatLine> readChatBody(std::string_view body);
// Control characters as spaces, at most `limit` bytes, never half a UTF-8
// sequence: what the screens show of a text another player wrote.
std::string tameText(const std::string& text, std::size_t limit);

// --- private messages: "payload|KIND"
enum class PrivateKind { FriendRequest, Accepted, Rejected, ChallengeFriend, JoinGame, RejectGame, Unknown };
inline constexpr std::string_view kFriendRequest = "FRIENDREQUEST";
inline constexpr std::string_view kAccepted = "ACCEPTED";
inline constexpr std::string_view kRejected = "REJECTED";
inline constexpr std::string_view kChallengeFriend = "CHALLENGEFRIEND";
inline constexpr std::string_view kJoinGame = "JOINGAME";
inline constexpr std::string_view kRejectGame = "REJECTGAME";

struct PrivateMessage {
  std::string payload;
  PrivateKind kind = PrivateKind::Unknown;
};
// Split at the last "|"; the kind is matched without regard to letter case.
// Nothing for a text without "|".
std::optional<PrivateMessage> splitPrivateMessage(std::string_view text);
std::string privateMessage(const std::string& payload, std::string_view kind);

// What the friend-request panel is handed: `{ sender : "ID",senderName :"NAME"}`.
std::string friendRequestEventText(const std::string& senderID, const std::string& senderName);

// --- challenges
// A challenge seats both players at the challenger's private table.
struct Challenge {
  std::string gameMode;  // "PlayWithFriends"
  std::string roomName;  // the private table's four-digit code
  std::string senderName;
  std::string senderID;
};
inline constexpr std::size_t kMaxSenderNameBytes = 200;
inline constexpr std::size_t kMaxIdBytes = 64;
// The JSON text of a challenge (without its "|CHALLENGEFRIEND").
std::string challengeText(const Challenge& challenge);
// A challenge read from its JSON text, or nothing when a member is missing,
// not text, too long, or the code is not four digits. `stampedSender` is
// who the chat service says sent it: the challenge is from that player
// whatever its "senderID" says.
std::optional<Challenge> readChallenge(std::string_view text, const std::string& stampedSender);

// A private table's code: four digits.
bool isRoomCode(std::string_view code);

}  // namespace online
