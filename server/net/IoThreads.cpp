/*
 * Runs one io_context per thread until a stop or an escaped exception, then stops them all and
 * joins. Work guards keep idle contexts running, and the first exception is stored and rethrown by
 * run() after the join. poll() drains leftover handlers on the calling thread, and moveSocket()
 * carries a connected socket between contexts by its descriptor.
 */
#include "server/net/IoThreads.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>

#include <boost/asio/execution/context.hpp>
#include <boost/asio/query.hpp>

#include "server/common/Log.h"

namespace server::net {

namespace asio = boost::asio;

IoThreads::IoThreads(std::size_t count) {
  count = std::max<std::size_t>(count, 1);
  for (std::size_t i = 0; i < count; ++i) {
    mContexts.push_back(std::make_unique<asio::io_context>(1));
    mGuards.emplace_back(mContexts.back()->get_executor());
  }
}

IoThreads::~IoThreads() {
  // The first context (the listener's) goes last: handlers of the others
  // hold the listener.
  mGuards.clear();
  while (!mContexts.empty()) mContexts.pop_back();
}

std::size_t IoThreads::defaultCount() {
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency() may report 0 when it cannot tell, which becomes 1; 8 cores give 4.
  return std::clamp<std::size_t>(cores, 1, 4);
}

std::size_t IoThreads::indexOf(const asio::any_io_executor& executor) const {
  const asio::execution_context* context = &asio::query(executor, asio::execution::context);
  for (std::size_t i = 0; i < mContexts.size(); ++i) {
    if (static_cast<const asio::execution_context*>(mContexts[i].get()) == context) return i;
  }
  return mContexts.size();
}

// Relaxed order is enough since no other data depends on the counter. Three threads are dealt 0,
// 1, 2, 0.
std::size_t IoThreads::nextForConnection() { return mNext.fetch_add(1, std::memory_order_relaxed) % size(); }

void IoThreads::run() {
  const auto serve = [this](std::size_t index) {
    try {
      mContexts[index]->run();
    } catch (...) {
      {
        std::lock_guard lock(mFailureMutex);
        if (!mFailure) mFailure = std::current_exception();
      }
      log::error("server", "I/O thread " + std::to_string(index) + " stopped by an error; stopping the server");
      stop();
    }
  };
  std::vector<std::thread> others;
  for (std::size_t i = 1; i < mContexts.size(); ++i) others.emplace_back(serve, i);
  serve(0);
  // Thread 0 ends the run: the others stop with it.
  stop();
  for (auto& thread : others) thread.join();
  std::lock_guard lock(mFailureMutex);
  // The exchange empties the stored failure, so that a later run does not throw it again.
  if (mFailure) std::rethrow_exception(std::exchange(mFailure, nullptr));
}

void IoThreads::stop() {
  for (auto& context : mContexts) context->stop();
}

std::size_t IoThreads::poll() {
  std::size_t ran = 0;
  for (auto& context : mContexts) {
    // A stopped context runs nothing in poll() until it is restarted.
    context->restart();
    ran += context->poll();
    context->stop();  // as run() left it
  }
  return ran;
}

asio::ip::tcp::socket moveSocket(asio::ip::tcp::socket& socket, asio::io_context& to, boost::system::error_code& ec) {
  asio::ip::tcp::socket moved(to);
  // Read before the release, after which the socket has no descriptor to ask.
  const auto protocol = socket.local_endpoint(ec).protocol();
  if (ec) return moved;
  const auto descriptor = socket.release(ec);
  if (ec) return moved;
  moved.assign(protocol, descriptor, ec);
  // Between release and a successful assign no object owns the descriptor, so it is closed by
  // hand.
  if (ec) ::close(descriptor);
  return moved;
}

}  // namespace server::net
