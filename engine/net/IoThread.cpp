#include "engine/net/IoThread.h"

namespace engine::net {

IoThread::IoThread(ClientSecurity security)
    : mTls(std::move(security)), mWork(boost::asio::make_work_guard(mIo)), mThread([this] {
        mIo.run();
        mFinished.set_value();
      }) {}

IoThread::~IoThread() {
  // Let pending closes finish, but never wait long for a silent server.
  auto finished = mFinished.get_future();
  mWork.reset();
  if (finished.wait_for(std::chrono::milliseconds(500)) == std::future_status::timeout) mIo.stop();
  mThread.join();
}

}  // namespace engine::net
