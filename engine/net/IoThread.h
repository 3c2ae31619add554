#pragma once
// The network library's one I/O thread. The application creates one and
// hands it to every client; it must outlive them. Destroying it gives open
// connections a moment to finish their close handshakes, then stops. It
// also holds how its connections are secured (ClientTls.h).
#include <future>
#include <memory>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "engine/net/ClientTls.h"

namespace engine::net {

class IoThread {
 public:
  explicit IoThread(ClientSecurity security = defaultClientSecurity());
  ~IoThread();
  IoThread(const IoThread&) = delete;
  IoThread& operator=(const IoThread&) = delete;

  boost::asio::io_context& context() { return mIo; }
  const ClientSecurity& security() const { return mTls.security(); }
  // I/O thread only.
  ClientTls& tls() { return mTls; }

 private:
  ClientTls mTls;
  boost::asio::io_context mIo{1};
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> mWork;
  std::promise<void> mFinished;
  std::thread mThread;
};

}  // namespace engine::net
