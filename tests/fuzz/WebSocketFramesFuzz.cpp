// The WebSocket frame reader on bytes as a client may send them: the input
// arrives in pieces of the sizes its first byte picks, as reads from a socket
// do, and every whole frame is taken off the front the way the connection
// takes it. Whatever the bytes, the reader must answer NeedMore, a fragment,
// a message or a fault, never read past what it was given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/Limits.h"
#include "server/net/WebSocketFrames.h"

using server::net::FrameReader;
using server::net::FrameStep;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 64;
  FrameReader reader(protocol::limits::maxFrameBytes);
  std::vector<char> buffered;
  for (std::size_t at = 1; at < size; at += piece) {
    const std::size_t length = std::min(piece, size - at);
    buffered.insert(buffered.end(), data + at, data + at + length);
    std::size_t front = 0;
    while (front < buffered.size()) {
      // An exact copy of the unread bytes, so that a read past them shows.
      std::vector<char> unread(buffered.begin() + static_cast<std::ptrdiff_t>(front), buffered.end());
      const FrameStep step = reader.next(unread.data(), unread.size());
      if (step.kind == FrameStep::Kind::NeedMore) break;
      if (step.kind == FrameStep::Kind::Fault) return 0;
      if (step.consumed == 0 || step.consumed > unread.size()) __builtin_trap();
      if (step.kind == FrameStep::Kind::Message && step.opcode == server::net::Opcode::Close) {
        server::net::parseClosePayload(step.payload);
      }
      std::memcpy(buffered.data() + front, unread.data(), step.consumed);
      front += step.consumed;
    }
    buffered.erase(buffered.begin(), buffered.begin() + static_cast<std::ptrdiff_t>(front));
  }
  return 0;
}
