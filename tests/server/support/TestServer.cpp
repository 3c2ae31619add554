/*
 * Serves a ServerApp from its own thread on a port the system picks. The port is read between
 * start and run; destruction stops the app before joining.
 */
#include "tests/server/support/TestServer.h"

namespace servertest {

server::app::ServerOptions testOptions() {
  server::app::ServerOptions options;
  options.listenHost = "127.0.0.1";
  options.listenPort = 0;
  options.devAuth = true;
  return options;
}

TestServer::TestServer(server::app::ServerOptions options, const Prepare& prepare) : mApp(std::move(options)) {
  if (prepare) prepare(mApp);
  mApp.start();
  mPort = mApp.port();
  mThread = std::thread([this] { mApp.run(); });
}

TestServer::~TestServer() {
  mApp.stop();
  mThread.join();
}

}  // namespace servertest
