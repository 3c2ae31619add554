/*
 * Builds the bytes of a single WebSocket frame, using the shortest length form that fits. The
 * first byte is taken as given and masking can be turned off, so tests can also make frames that
 * the protocol forbids.
 */
#pragma once
// Frames as a client writes them (masked), for feeding the server's reader.
#include <cstdint>
#include <string>
#include <string_view>

namespace servertest {

inline std::string clientFrame(std::uint8_t firstByte, std::string_view payload, bool masked = true) {
  std::string frame(1, static_cast<char>(firstByte));
  const std::uint64_t size = payload.size();
  const char maskBit = masked ? static_cast<char>(0x80) : 0;
  if (size < 126) {
    frame.push_back(static_cast<char>(maskBit | static_cast<char>(size)));
  } else if (size <= 0xffff) {
    // The marker 126 announces a two-byte length, high byte first: 300 is sent as 0x01 0x2C.
    frame.push_back(static_cast<char>(maskBit | 126));
    frame.push_back(static_cast<char>(size >> 8));
    frame.push_back(static_cast<char>(size & 0xff));
  } else {
    frame.push_back(static_cast<char>(maskBit | 127));
    for (int shift = 56; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((size >> shift) & 0xff));
  }
  const char key[4] = {0x12, 0x34, 0x56, 0x78};
  if (masked) frame.append(key, 4);
  for (std::size_t i = 0; i < payload.size(); ++i) {
    frame.push_back(masked ? static_cast<char>(payload[i] ^ key[i & 3]) : payload[i]);
  }
  return frame;
}

// First bytes: FIN plus opcode.
inline constexpr std::uint8_t kText = 0x81, kBinary = 0x82, kClose = 0x88, kPing = 0x89, kPong = 0x8A;
// The first two leave FIN clear, so more fragments follow; the last is FIN with the continuation
// opcode 0.
inline constexpr std::uint8_t kTextStart = 0x01, kContinue = 0x00, kContinueEnd = 0x80;

}  // namespace servertest
