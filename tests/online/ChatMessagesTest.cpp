// The chat's texts: what is left of typed text, the chat line's JSON body,
// the private messages' kinds and the challenge's checked members.
#include <gtest/gtest.h>

#include "online/ChatMessages.h"

namespace {

using namespace online;

TEST(ChatMessages, TypedTextIsTrimmedAndKeepsOnlyAscii) {
  struct Case {
    const char* typed;
    const char* sent;
  };
  // Trimming has to follow the removal of other characters: an emoji between two spaces leaves
  // only spaces, and then nothing. The accented letter loses both its bytes, a tab turns into a
  // space, and a bell character vanishes.
  const Case cases[] = {
      {"  hello  ", "hello"},         {"\xF0\x9F\x98\x80\xF0\x9F\x8E\x89", ""},  // emoji only: nothing to send
      {" \xF0\x9F\x98\x80 ", ""},     {"caf\xC3\xA9 ok", "caf ok"},
      {"a, \"b\": c", "a, \"b\": c"}, {"tab\there", "tab here"},
      {"bell\x07!", "bell!"},         {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(cleanChatText(c.typed), c.sent) << c.typed;
  // Text that is too long is cut to the limit, not refused.
  EXPECT_EQ(cleanChatText(std::string(500, 'x')).size(), kMaxChatTextLength);
}

TEST(ChatMessages, TheBodyCarriesNameAndTextThroughJsonUnchanged) {
  // Quotes, braces, commas, colons, a bar and a backslash would each upset a body joined by hand
  // or split at separators, so they must survive the round trip.
  const std::string name = "O'Neil \"the\" {king}, of: Paris";
  const std::string text = "say \"hi\", then: {x}|y\\z";
  const auto line = readChatBody(chatBody(name, text));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->name, name);
  EXPECT_EQ(line->message, text);
  // Besides text that is not JSON, this covers an array, a name that is a number, a missing
  // message and an object left unclosed.
  for (const char* bad : {"", "not json", "[1,2]", "{\"name\":1,\"message\":\"x\"}", "{\"name\":\"a\"}",
                          "{\"name\":\"a\",\"message\":\"b\""}) {
    EXPECT_FALSE(readChatBody(bad)) << bad;
  }
  // A line never reaches past its row.
  const auto tamed = readChatBody(R"({"name":"a\nb","message":"x\ry"})");
  // In the raw string \n and \r are JSON escapes, so the line breaks exist only after parsing and
  // have to be replaced then.
  ASSERT_TRUE(tamed);
  EXPECT_EQ(tamed->name, "a b");
  EXPECT_EQ(tamed->message, "x y");
}

TEST(ChatMessages, PrivateMessagesSplitAtTheLastBarWithTheKindInAnyCase) {
  struct Case {
    const char* text;
    bool read;
    const char* payload;
    PrivateKind kind;
  };
  // "A|B accepted|Accepted" keeps its first bar in the payload, so a name may contain one. An
  // unknown kind is still read, as Unknown, while text without a bar gives no message.
  const Case cases[] = {
      {"Alice|FRIENDREQUEST", true, "Alice", PrivateKind::FriendRequest},
      {"Alice|friendrequest", true, "Alice", PrivateKind::FriendRequest},
      {"A|B accepted|Accepted", true, "A|B accepted", PrivateKind::Accepted},
      {"x|REJECTED", true, "x", PrivateKind::Rejected},
      {"{}|CHALLENGEFRIEND", true, "{}", PrivateKind::ChallengeFriend},
      {"x|JoinGame", true, "x", PrivateKind::JoinGame},
      {"x|REJECTGAME", true, "x", PrivateKind::RejectGame},
      {"x|SOMETHING", true, "x", PrivateKind::Unknown},
      {"no bar at all", false, "", PrivateKind::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto message = splitPrivateMessage(c.text);
    // Fatal, so that a wrongly empty result is not dereferenced below.
    ASSERT_EQ(bool(message), c.read);
    if (!message) continue;
    EXPECT_EQ(message->payload, c.payload);
    EXPECT_EQ(message->kind, c.kind);
  }
  EXPECT_EQ(privateMessage("Bob", kFriendRequest), "Bob|FRIENDREQUEST");
  EXPECT_EQ(friendRequestEventText("id7", "Bob"), "{ sender : \"id7\",senderName :\"Bob\"}");
}

TEST(ChatMessages, AChallengeIsReadOnlyWhenWellFormedAndIsFromItsRealSender) {
  const Challenge sent{"PlayWithFriends", "0427", "Alice \"A\"", "alice-id"};
  // The second argument is the sender's id as the service reports it, not the one in the text.
  const auto read = readChallenge(challengeText(sent), "alice-id");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->roomName, "0427");
  EXPECT_EQ(read->senderName, "Alice \"A\"");
  // A text that names another sender is from whoever the service says sent it.
  const auto forged = readChallenge(challengeText({"PlayWithFriends", "0427", "Alice", "alice-id"}), "mallory-id");
  ASSERT_TRUE(forged);
  EXPECT_EQ(forged->senderID, "mallory-id");
  // Besides the empty text and the unquoted template, these fail on another mode, a three-digit
  // code, a letter in the code, a 300-character name, and a room given as a number.
  const std::string bad[] = {
      "",
      "{ gameMode :modeName,roomName :\"roomName\",senderName :\"senderName\",senderID :\"senderID\"}",
      challengeText({"Online", "0427", "A", "x"}),
      challengeText({"PlayWithFriends", "427", "A", "x"}),
      challengeText({"PlayWithFriends", "04a7", "A", "x"}),
      challengeText({"PlayWithFriends", "0427", std::string(300, 'n'), "x"}),
      R"({"gameMode":"PlayWithFriends","roomName":1234,"senderName":"A"})",
  };
  for (const auto& text : bad) EXPECT_FALSE(readChallenge(text, "x")) << text;
  // The text is good here, but without a real sender it is refused.
  EXPECT_FALSE(readChallenge(challengeText(sent), ""));
}

}  // namespace
