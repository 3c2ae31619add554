// The room and chat services' message decoders: the input is a run of text
// frames (separated by 0xFF, which UTF-8 never holds) sent by two clients in
// turn to the relay and to the chat, each client signed in first. Any frame
// may be malformed, out of order or hostile; neither service may crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/TokenBucket.h"
#include "server/chat/ChatService.h"
#include "server/chat/DevSessionVerifier.h"
#include "server/room/RoomService.h"

namespace {

class FakePeer final : public server::net::Peer {
 public:
  explicit FakePeer(std::uint64_t id) : mId(id) {}
  std::uint64_t id() const override { return mId; }
  const std::string& remoteAddress() const override { return mAddress; }
  void send(std::string text) override { mSent += text.size(); }
  void close(server::net::CloseCode, std::string) override { mClosed = true; }
  std::chrono::nanoseconds lastReceived() const override { return {}; }
  bool closed() const { return mClosed; }

 private:
  std::uint64_t mId;
  std::string mAddress = "127.0.0.1:1";
  std::size_t mSent = 0;
  bool mClosed = false;
};

std::vector<std::string_view> framesOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string_view> frames;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= all.size()) {
    const std::size_t end = std::min(all.find('\xFF', start), all.size());
    frames.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return frames;
}

void drive(server::net::WebSocketHandler& service, const std::vector<std::string_view>& frames,
           const std::string& greetingA, const std::string& greetingB) {
  std::shared_ptr<FakePeer> peers[2] = {std::make_shared<FakePeer>(1), std::make_shared<FakePeer>(2)};
  for (auto& peer : peers) service.onOpen(peer);
  service.onText(*peers[0], greetingA);
  service.onText(*peers[1], greetingB);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    auto& peer = peers[i % 2];
    if (!peer->closed()) service.onText(*peer, frames[i]);
  }
  for (auto& peer : peers) service.onClose(*peer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto frames = framesOf(data, size);
  base::ManualClock clock;  // stands still: the rate bound never interferes
  {
    server::room::RoomService rooms(clock);
    drive(rooms, frames, R"({"op":"hello","version":"v1","nickname":"a"})",
          R"({"op":"hello","version":"v1","nickname":"b"})");
  }
  {
    server::chat::ChatService chat(std::make_shared<server::chat::DevSessionVerifier>(), clock);
    drive(chat, frames, R"({"op":"auth","token":"dev:a"})", R"({"op":"auth","token":"dev:b"})");
  }
  return 0;
}
