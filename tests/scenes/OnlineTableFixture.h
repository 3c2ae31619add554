#pragma once
// The table fixture with a real ginrummy-server on loopback as the game's
// chosen server.
#include <string>

#include "TableFixture.h"
#include "online/ServerAddress.h"
#include "tests/server/support/TestServer.h"

namespace scenetest {

class OnlineTableFixture : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    online::ServerChoice::reset();
    online::ServerChoice::url = "ws://127.0.0.1:" + std::to_string(server.port());
  }
  void TearDown() override {
    online::ServerChoice::reset();
    TableFixture::TearDown();
  }

  servertest::TestServer server;
};

}  // namespace scenetest
