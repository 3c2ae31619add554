/*
 * Takes one WebSocket connection through connect and handshake, then runs two chains side by side:
 * a read loop that hands messages to the owner and a writer that empties the queue. Handlers hold
 * a shared pointer, so the client outlives its pending operations. Nothing is locked, so calls
 * must not overlap with the handlers.
 */
#include "tools/loadtest/LoadClient.h"

namespace loadtest {

namespace beast = boost::beast;
using tcp = boost::asio::ip::tcp;

LoadClient::LoadClient(boost::asio::io_context& io, int index, const Hooks& hooks)
    : mWs(io), mHooks(hooks), mIndex(index) {}

void LoadClient::connect(const tcp::endpoint& endpoint, std::string path) {
  beast::get_lowest_layer(mWs).expires_after(std::chrono::seconds(20));
  beast::get_lowest_layer(mWs).async_connect(endpoint, [self = shared_from_this(), path = std::move(path),
                                                        endpoint](beast::error_code ec) {
    if (ec) return self->fail("connect: " + ec.message());
    beast::error_code ignored;
    beast::get_lowest_layer(self->mWs).socket().set_option(tcp::no_delay(true), ignored);
    self->mWs.async_handshake("127.0.0.1:" + std::to_string(endpoint.port()), path, [self](beast::error_code hsError) {
      if (hsError) return self->fail("handshake: " + hsError.message());
      // The 20 seconds cover connect and handshake together; left in place, they would cut off the
      // open connection.
      beast::get_lowest_layer(self->mWs).expires_never();
      self->mOpen = true;
      self->mWs.text(true);
      if (self->mHooks.onOpen) self->mHooks.onOpen(*self);
      self->readNext();
      // onOpen may already have started a write through send(), and two writes must not overlap.
      if (!self->mQueue.empty() && !self->mWriting) self->writeNext();
    });
  });
}

void LoadClient::readNext() {
  mWs.async_read(mBuffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    if (ec) return self->fail(ec.message());
    const auto received = Clock::now();
    const std::string text = beast::buffers_to_string(self->mBuffer.data());
    self->mBuffer.consume(self->mBuffer.size());
    self->mHooks.onText(*self, text, received);
    self->readNext();
  });
}

void LoadClient::send(std::string text) {
  if (mDone) return;
  mQueue.push_back(std::move(text));
  if (mOpen && !mWriting) writeNext();
}

void LoadClient::writeNext() {
  mWriting = true;
  // The buffer only refers to the front text, so that text stays queued until the write ends.
  mWs.async_write(boost::asio::buffer(mQueue.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
    self->mWriting = false;
    if (ec) return self->fail("write: " + ec.message());
    self->mQueue.pop_front();
    if (!self->mQueue.empty()) self->writeNext();
  });
}

void LoadClient::close() {
  if (mDone) return;
  // Set before the socket closes, so the operations this aborts do not report through onClosed.
  mDone = true;
  beast::error_code ignored;
  beast::get_lowest_layer(mWs).socket().close(ignored);
}

void LoadClient::fail(const std::string& why) {
  // A broken connection can fail both the read and the write; only the first is reported.
  const bool wasDone = mDone;
  mDone = true;
  if (!wasDone && mHooks.onClosed) mHooks.onClosed(*this, why);
}

}  // namespace loadtest
