// The server's WebSocket frame reader and writer on bytes alone: whole and
// split frames, fragments with control frames between them, and every
// protocol fault with the close code it earns.
#include <gtest/gtest.h>

#include "server/net/WebSocketFrames.h"
#include "tests/server/net/FrameBytes.h"

namespace servertest {
namespace {

using server::net::FrameReader;
using server::net::FrameStep;
using server::net::Opcode;
using Kind = FrameStep::Kind;

struct Read {
  Kind kind;
  Opcode opcode = Opcode::Text;
  std::string payload;
  std::uint16_t faultCode = 0;
};

// Reads every frame in `bytes`, as the connection does after one receive.
std::vector<Read> readAll(FrameReader& reader, std::string bytes) {
  std::vector<Read> out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const FrameStep step = reader.next(bytes.data() + at, bytes.size() - at);
    out.push_back({step.kind, step.opcode, std::string(step.payload), step.faultCode});
    if (step.kind == Kind::NeedMore || step.kind == Kind::Fault) break;
    at += step.consumed;
  }
  return out;
}

TEST(WebSocketFrameReader, ReadsWholeSplitAndFragmentedMessages) {
  FrameReader reader(16 * 1024);
  const std::string big(300, 'x');  // a 16-bit length
  auto reads = readAll(reader, clientFrame(kText, R"({"op":"ping"})") + clientFrame(kText, big));
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].payload, R"({"op":"ping"})");
  EXPECT_EQ(reads[1].payload, big);

  // A frame arriving in pieces waits for the rest; its size is known from the header.
  const std::string frame = clientFrame(kText, big);
  std::string head = frame.substr(0, 3);
  EXPECT_EQ(FrameReader::frameSize(head.data(), head.size()), 0u);
  head = frame.substr(0, 10);
  EXPECT_EQ(FrameReader::frameSize(head.data(), head.size()), frame.size());
  EXPECT_EQ(readAll(reader, head)[0].kind, Kind::NeedMore);

  // Fragments join into one message; a ping between them is answered on its
  // own; a character split across fragments is still valid UTF-8.
  reads = readAll(reader, clientFrame(kTextStart, "{\"s\":\"\xC3") + clientFrame(kPing, "p1") +
                              clientFrame(kContinue, "\xA9") + clientFrame(kContinueEnd, "\"}"));
  ASSERT_EQ(reads.size(), 4u);
  EXPECT_EQ(reads[0].kind, Kind::Fragment);
  EXPECT_EQ(reads[1].kind, Kind::Message);
  EXPECT_EQ(reads[1].opcode, Opcode::Ping);
  EXPECT_EQ(reads[1].payload, "p1");
  EXPECT_EQ(reads[2].kind, Kind::Fragment);
  EXPECT_EQ(reads[3].kind, Kind::Message);
  EXPECT_EQ(reads[3].payload, "{\"s\":\"\xC3\xA9\"}");

  // The next message starts afresh.
  reads = readAll(reader, clientFrame(kBinary, std::string("\x01\x02", 2)));
  EXPECT_EQ(reads[0].opcode, Opcode::Binary);
  EXPECT_EQ(reads[0].payload, std::string("\x01\x02", 2));
}

TEST(WebSocketFrameReader, ProtocolFaultsEarnTheirCloseCodes) {
  std::string huge = clientFrame(kText, "");
  huge[1] = static_cast<char>(0x80 | 127);  // claims 2^40 bytes, none sent
  huge.insert(2, std::string("\x00\x00\x01\x00\x00\x00\x00\x00", 8));
  // A continuation whose length, added to the fragment before it, wraps
  // around to a few bytes (found by the frame reader's fuzz target); such a
  // length has its top bit set, which the protocol forbids.
  std::string wrapping = clientFrame(kContinueEnd, "");
  wrapping[1] = static_cast<char>(0x80 | 127);
  wrapping.insert(2, std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE", 8));
  std::string topBit = clientFrame(kText, "");
  topBit[1] = static_cast<char>(0x80 | 127);
  topBit.insert(2, std::string("\x80\x00\x00\x00\x00\x00\x00\x01", 8));
  struct Case {
    const char* name;
    std::string bytes;
    std::uint16_t code;
  };
  const Case cases[] = {
      {"unmasked", clientFrame(kText, "{}", false), 1002},
      {"reserved bits", clientFrame(0xC1, "{}"), 1002},
      {"unknown opcode", clientFrame(0x83, "{}"), 1002},
      {"long ping", clientFrame(kPing, std::string(126, 'p')), 1002},
      {"fragmented ping", clientFrame(0x09, "p"), 1002},
      {"continuation first", clientFrame(kContinueEnd, "{}"), 1002},
      {"message inside a message", clientFrame(kTextStart, "{") + clientFrame(kText, "{}"), 1002},
      {"too big", clientFrame(kText, std::string(16 * 1024 + 1, ' ')), 1009},
      {"too big by its header alone", huge, 1009},
      {"fragments too big together",
       clientFrame(kTextStart, std::string(9000, ' ')) + clientFrame(kContinueEnd, std::string(9000, ' ')), 1009},
      {"fragments whose length wraps around", clientFrame(kTextStart, "{\"op\"") + wrapping + "abcd", 1002},
      {"64-bit length with its top bit set", topBit, 1002},
      {"bad UTF-8", clientFrame(kText, "\"\xC3\x28\""), 1007},
      {"surrogate", clientFrame(kText, "\"\xED\xA0\x80\""), 1007},
  };
  for (const auto& c : cases) {
    FrameReader reader(16 * 1024);
    const auto reads = readAll(reader, c.bytes);
    ASSERT_FALSE(reads.empty()) << c.name;
    EXPECT_EQ(reads.back().kind, Kind::Fault) << c.name;
    EXPECT_EQ(reads.back().faultCode, c.code) << c.name;
  }
}

TEST(WebSocketFrameWriter, HeadersAndClosePayloads) {
  for (const std::size_t size : {0u, 125u, 126u, 65535u, 65536u}) {
    std::string out;
    server::net::appendFrame(out, Opcode::Text, std::string(size, 'a'));
    const std::size_t header = size < 126 ? 2 : size <= 65535 ? 4 : 10;
    ASSERT_EQ(out.size(), header + size) << size;
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 0x81u);
    EXPECT_EQ(static_cast<unsigned char>(out[1]) & 0x80u, 0u) << "server frames are never masked";
  }

  // A long reason is cut to fit a control frame, never inside a character.
  const std::string reason = std::string(122, 'r') + "\xC3\xA9";
  const std::string payload = server::net::closePayload(1008, reason);
  EXPECT_EQ(payload.size(), 2u + 122u);
  EXPECT_EQ(static_cast<unsigned char>(payload[0]) << 8 | static_cast<unsigned char>(payload[1]), 1008);

  struct Case {
    std::string payload;
    bool valid;
    std::uint16_t code;
    std::uint16_t fault = 0;  // the close code an invalid payload is answered with
  };
  const Case cases[] = {
      {"", true, 1005},
      {"\x03", false, 0, 1002},
      {server::net::closePayload(1000, "bye"), true, 1000},
      {server::net::closePayload(4001, ""), true, 4001},
      {server::net::closePayload(1005, ""), false, 1005, 1002},
      {server::net::closePayload(999, ""), false, 999, 1002},
      {server::net::closePayload(1000, "\xFF"), false, 1000, 1007},
      {server::net::closePayload(999, "\xFF"), false, 999, 1002},
  };
  for (const auto& c : cases) {
    const auto parsed = server::net::parseClosePayload(c.payload);
    EXPECT_EQ(parsed.valid, c.valid) << c.code;
    EXPECT_EQ(parsed.faultCode, c.fault) << c.code;
    if (c.valid) {
      EXPECT_EQ(parsed.code, c.code);
    }
  }
}

}  // namespace
}  // namespace servertest
