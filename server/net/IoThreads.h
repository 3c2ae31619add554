#pragma once
// The server's I/O threads: one io_context each, run by a thread of its own
// (the first by the thread that calls run()). Every connection is served on
// one of them at a time; the listener deals new connections out in turn, and
// a connection may later move to another (a room and its players share one
// thread, so that relaying a call never crosses threads).
#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace server::net {

class IoThreads {
 public:
  // At least one thread.
  explicit IoThreads(std::size_t count);
  ~IoThreads();
  IoThreads(const IoThreads&) = delete;
  IoThreads& operator=(const IoThreads&) = delete;

  // A few threads, never more than the cores: min(4, cores).
  static std::size_t defaultCount();

  std::size_t size() const { return mContexts.size(); }
  boost::asio::io_context& context(std::size_t index) { return *mContexts[index]; }
  // The thread whose context runs `executor`; size() when none does.
  std::size_t indexOf(const boost::asio::any_io_executor& executor) const;
  // The thread the next accepted connection is served on, each in turn.
  std::size_t nextForConnection();

  // Runs thread 0 on the calling thread and the others on threads of their
  // own until stop(); rethrows what escaped a handler on any of them.
  void run();
  // Safe from any thread.
  void stop();
  // Once run() has returned: runs what is ready on every context (the
  // handlers of operations cancelled since) until nothing is; returns how
  // many handlers ran. Objects of one context that a handler of another owns
  // are released this way before any context goes.
  std::size_t poll();

 private:
  using Guard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

  std::vector<std::unique_ptr<boost::asio::io_context>> mContexts;
  std::vector<Guard> mGuards;  // the contexts run until stop(), work or none
  std::atomic<std::size_t> mNext{0};
  std::mutex mFailureMutex;
  std::exception_ptr mFailure;
};

// The same connected socket registered with `to`'s reactor instead of its
// own. No operation may be pending on it; on failure `ec` is set and a
// closed socket of `to` is returned.
boost::asio::ip::tcp::socket moveSocket(boost::asio::ip::tcp::socket& socket, boost::asio::io_context& to,
                                        boost::system::error_code& ec);

}  // namespace server::net
