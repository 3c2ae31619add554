#pragma once
// The server side of WebSocket framing: reading the masked frames a client
// sends (fragments joined, control frames between fragments, every protocol
// rule checked) and writing unmasked frames. Kept apart from the socket so
// that the rules can be checked on bytes alone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/net/Peer.h"

namespace server::net {

enum class Opcode : std::uint8_t { Continuation = 0x0, Text = 0x1, Binary = 0x2, Close = 0x8, Ping = 0x9, Pong = 0xA };

// Close codes of the framing layer itself.
inline constexpr std::uint16_t kProtocolError = 1002;
inline constexpr std::uint16_t kNoStatus = 1005;
inline constexpr std::uint16_t kInvalidPayload = 1007;

struct FrameStep {
  enum class Kind {
    NeedMore,  // no whole frame at the front yet
    Fragment,  // a frame of an unfinished message was consumed
    Message,   // a whole text or binary message, or a control frame
    Fault,     // the client broke the protocol; close with `faultCode`
  };
  Kind kind = Kind::NeedMore;
  std::size_t consumed = 0;
  Opcode opcode = Opcode::Text;  // of a Message: Text, Binary, Close, Ping or Pong
  std::string_view payload;      // valid until the next call
  std::uint16_t faultCode = 0;
  std::string faultReason;
};

class FrameReader {
 public:
  explicit FrameReader(std::size_t maxMessageBytes) : mMaxMessageBytes(maxMessageBytes) {}

  // Reads the frame at the front of `data`, unmasking it in place. A frame
  // too big for the message limit is refused from its header alone, so no
  // more than the limit is ever buffered.
  FrameStep next(char* data, std::size_t size);

  // Bytes the frame at the front needs in all, once its header is known.
  static std::size_t frameSize(const char* data, std::size_t size);

 private:
  FrameStep fault(std::uint16_t code, std::string reason);

  std::size_t mMaxMessageBytes;
  std::string mFragments;
  Opcode mFragmentOpcode = Opcode::Text;
  bool mInMessage = false;
  bool mClearFragments = false;
};

// Appends one unmasked, final frame.
void appendFrame(std::string& out, Opcode opcode, std::string_view payload);

// The payload of a close frame: code and reason (cut to the 123 bytes a
// control frame leaves, at a character boundary).
std::string closePayload(std::uint16_t code, std::string_view reason);

struct ClosePayload {
  std::uint16_t code = kNoStatus;
  std::string reason;
  bool valid = true;
  // What an invalid one is answered with: 1002 for a code no endpoint may
  // send or a payload of one byte, 1007 for a reason that is not UTF-8.
  std::uint16_t faultCode = 0;
};
ClosePayload parseClosePayload(std::string_view payload);

}  // namespace server::net
