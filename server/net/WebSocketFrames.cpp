/*
 * Turns client bytes into WebSocket messages and builds the frames that go back. Reading decodes
 * the header at the front of the buffer, checks it against the protocol rules and the size limit,
 * and then unmasks the payload in place and hands it out or adds it to the fragments gathered so
 * far. That fragment state lives in the reader between calls, so frames must be passed in order
 * and the consumed bytes dropped before the next call. Writing frames and handling close payloads
 * keep no state.
 */
#include "server/net/WebSocketFrames.h"

#include "base/Utf8.h"

namespace server::net {

namespace {

struct Header {
  bool complete = false;
  bool fin = false;
  std::uint8_t reserved = 0;
  std::uint8_t opcode = 0;
  bool masked = false;
  std::uint64_t payloadSize = 0;
  std::size_t headerSize = 0;
};

// `complete` stays false until the whole header is there, mask key included, although other fields
// may be filled by then. The bytes 81 FE 01 00 give a final, masked text frame whose length 126
// announces two more bytes, read as 256; the header size is then 2 + 2 + 4 = 8, so four more bytes
// are awaited.
Header readHeader(const char* data, std::size_t size) {
  Header header;
  if (size < 2) return header;
  const auto b0 = static_cast<unsigned char>(data[0]);
  const auto b1 = static_cast<unsigned char>(data[1]);
  header.fin = (b0 & 0x80) != 0;
  header.reserved = b0 & 0x70;
  header.opcode = b0 & 0x0f;
  header.masked = (b1 & 0x80) != 0;
  std::size_t at = 2;
  std::uint64_t length = b1 & 0x7f;
  std::size_t extra = length == 126 ? 2 : length == 127 ? 8 : 0;
  if (size < at + extra) return header;
  if (extra) {
    length = 0;
    // Lengths arrive with the most significant byte first. The cast keeps a byte of 0x80 or more
    // from being sign-extended over the bits already collected.
    for (std::size_t i = 0; i < extra; ++i) length = (length << 8) | static_cast<unsigned char>(data[at + i]);
    at += extra;
  }
  header.payloadSize = length;
  header.headerSize = at + (header.masked ? 4 : 0);
  header.complete = size >= header.headerSize;
  return header;
}

bool isControl(std::uint8_t opcode) { return opcode >= 0x8; }

bool isKnown(std::uint8_t opcode) { return opcode <= 0x2 || (opcode >= 0x8 && opcode <= 0xA); }

// The four key bytes repeat along the payload. XOR undoes itself, so running this twice on one
// frame would mask it again.
void unmask(char* payload, std::size_t size, const char* key) {
  for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<char>(payload[i] ^ key[i & 3]);
}

}  // namespace

// A result of 0 means the header is incomplete; it cannot be mistaken for a size, as a header has
// at least two bytes.
std::size_t FrameReader::frameSize(const char* data, std::size_t size) {
  const Header header = readHeader(data, size);
  if (!header.complete) return 0;
  return header.headerSize + static_cast<std::size_t>(header.payloadSize);
}

FrameStep FrameReader::fault(std::uint16_t code, std::string reason) {
  FrameStep step;
  step.kind = FrameStep::Kind::Fault;
  step.faultCode = code;
  step.faultReason = std::move(reason);
  return step;
}

FrameStep FrameReader::next(char* data, std::size_t size) {
  // The last payload handed out may point into `mFragments`, so the clearing waits until this
  // call, when that view is allowed to expire.
  if (mClearFragments) {
    mFragments.clear();
    mClearFragments = false;
  }
  const Header header = readHeader(data, size);
  if (!header.complete) return {};
  if (header.reserved) return fault(kProtocolError, "reserved frame bits set");
  if (!isKnown(header.opcode)) return fault(kProtocolError, "unknown frame opcode " + std::to_string(header.opcode));
  if (!header.masked) return fault(kProtocolError, "unmasked frame from a client");
  const bool control = isControl(header.opcode);
  // Control frames may not be split, and a payload of at most 125 bytes rules out both extended
  // length forms.
  if (control && (!header.fin || header.payloadSize > 125)) return fault(kProtocolError, "malformed control frame");
  const auto opcode = static_cast<Opcode>(header.opcode);
  if (opcode == Opcode::Continuation && !mInMessage) return fault(kProtocolError, "continuation without a message");
  if ((opcode == Opcode::Text || opcode == Opcode::Binary) && mInMessage) {
    return fault(kProtocolError, "new message inside a fragmented one");
  }
  // RFC 6455 keeps the top bit of a 64-bit length clear.
  if (header.payloadSize >> 63) return fault(kProtocolError, "frame length with its top bit set");
  // Compared one by one: a length near 2^64 added to the fragments so far
  // would wrap around to a few bytes and pass.
  const std::uint64_t fragmentsSize = control ? 0 : mFragments.size();
  // The first test keeps the subtraction from going below zero. With a limit of 1000, 600 bytes of
  // fragments and a payload of 500, the second test compares 600 with 500 and refuses the frame.
  if (header.payloadSize > mMaxMessageBytes || fragmentsSize > mMaxMessageBytes - header.payloadSize) {
    return fault(static_cast<std::uint16_t>(CloseCode::TooBig),
                 "frame larger than " + std::to_string(mMaxMessageBytes) + " bytes");
  }
  const std::size_t total = header.headerSize + static_cast<std::size_t>(header.payloadSize);
  // Waiting has to come before the unmasking, since the same bytes are passed in again once more
  // have arrived.
  if (size < total) return {};

  char* payload = data + header.headerSize;
  const auto payloadSize = static_cast<std::size_t>(header.payloadSize);
  unmask(payload, payloadSize, data + header.headerSize - 4);

  FrameStep step;
  step.consumed = total;
  // Control frames return before the fragment state is touched, so a ping between two fragments
  // leaves the unfinished message as it was.
  if (control) {
    step.kind = FrameStep::Kind::Message;
    step.opcode = opcode;
    step.payload = std::string_view(payload, payloadSize);
    return step;
  }
  // A continuation carries no type of its own; the message keeps the one from its first frame.
  if (opcode != Opcode::Continuation) mFragmentOpcode = opcode;
  std::string_view message(payload, payloadSize);
  // A message in a single frame skips the copy and is handed out as a view into the caller's
  // buffer. `mInMessage` still tells here whether earlier fragments exist.
  if (!header.fin || mInMessage) {
    mFragments.append(payload, payloadSize);
    mInMessage = !header.fin;
    if (mInMessage) {
      step.kind = FrameStep::Kind::Fragment;
      return step;
    }
    message = mFragments;
    mClearFragments = true;
  }
  // Checked on the joined message because a character may be split between two fragments.
  if (mFragmentOpcode == Opcode::Text && !base::utf8::isValid(message)) {
    return fault(kInvalidPayload, "text frame is not valid UTF-8");
  }
  step.kind = FrameStep::Kind::Message;
  step.opcode = mFragmentOpcode;
  step.payload = message;
  return step;
}

// Uses the shortest length form that fits: 125 takes one byte, 300 becomes 126, 1, 44, and 70000
// becomes 127 followed by eight bytes. The mask bit stays clear in all three.
void appendFrame(std::string& out, Opcode opcode, std::string_view payload) {
  out.push_back(static_cast<char>(0x80 | static_cast<std::uint8_t>(opcode)));
  const std::uint64_t size = payload.size();
  if (size < 126) {
    out.push_back(static_cast<char>(size));
  } else if (size <= 0xffff) {
    out.push_back(static_cast<char>(126));
    out.push_back(static_cast<char>(size >> 8));
    out.push_back(static_cast<char>(size & 0xff));
  } else {
    out.push_back(static_cast<char>(127));
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((size >> shift) & 0xff));
  }
  out.append(payload);
}

std::string closePayload(std::uint16_t code, std::string_view reason) {
  reason = base::utf8::prefixOfBytes(reason, 123);  // never cut inside a character
  std::string payload;
  payload.push_back(static_cast<char>(code >> 8));
  payload.push_back(static_cast<char>(code & 0xff));
  payload.append(reason);
  return payload;
}

// An empty payload is valid and keeps the default `kNoStatus`, which tells the caller that the
// client gave no code.
ClosePayload parseClosePayload(std::string_view payload) {
  ClosePayload close;
  if (payload.empty()) return close;
  if (payload.size() == 1) {
    close.valid = false;
    close.faultCode = kProtocolError;
    return close;
  }
  close.code = static_cast<std::uint16_t>((static_cast<unsigned char>(payload[0]) << 8) |
                                          static_cast<unsigned char>(payload[1]));
  close.reason = std::string(payload.substr(2));
  // 1005 and 1006 only describe a close locally and may not travel in a frame, so a client that
  // sends 1005 is refused although an empty payload yields that same code.
  const bool sendable = (close.code >= 1000 && close.code <= 1014 && close.code != 1004 && close.code != kNoStatus &&
                         close.code != 1006) ||
                        (close.code >= 3000 && close.code <= 4999);
  if (!sendable) {
    close.valid = false;
    close.faultCode = kProtocolError;
  } else if (!base::utf8::isValid(close.reason)) {
    close.valid = false;
    close.faultCode = kInvalidPayload;
  }
  return close;
}

}  // namespace server::net
