/*
 * Builds the JSON requests that the relay tests send over a TestSocket and waits for the matching
 * events. The create and join helpers return the "joined" event, so a caller continues only once
 * the server has seated the player; rpc just sends and leaves any reply to the caller.
 * ThreePlayerRoom uses these helpers to seat three clients in a fixed order.
 */
#pragma once
// Shorthands for room requests in the relay tests.
#include <gtest/gtest.h>

#include <memory>

#include "tests/server/support/TestServer.h"
#include "tests/server/support/TestSocket.h"

namespace servertest {

// Wraps a value with its type tag: text("knock") gives {"s":"knock"} and integer(2) gives {"i":2}.
inline Json text(const std::string& value) { return {{"s", value}}; }
inline Json integer(int value) { return {{"i", value}}; }

inline Json createRoom(TestSocket& socket, const std::string& name, Json props = Json::object(),
                       Json lobbyProps = Json::array(), int maxPlayers = 2) {
  socket.send(
      {{"op", "createRoom"}, {"name", name}, {"maxPlayers", maxPlayers}, {"props", props}, {"lobbyProps", lobbyProps}});
  return socket.expect("joined");
}

inline Json joinRoom(TestSocket& socket, const std::string& name) {
  socket.send({{"op", "joinRoom"}, {"name", name}});
  return socket.expect("joined");
}

inline void rpc(TestSocket& socket, const std::string& method, const std::string& target, Json args = Json::array(),
                int actor = 0) {
  Json request{{"op", "rpc"}, {"method", method}, {"target", target}, {"args", args}};
  // Actor numbers start at 1, so 0 can stand for "no actor" and the field is left out.
  if (actor) request["actor"] = actor;
  socket.send(request);
}

// The "error" reply to a request, checked for its code.
inline void expectError(TestSocket& socket, const std::string& code) {
  const Json reply = socket.expect("error");
  EXPECT_EQ(reply.value("code", ""), code) << reply.dump();
}

// Three players in one room on a fresh server: actors 1 (master), 2, 3.
class ThreePlayerRoom : public ::testing::Test {
 protected:
  // Joining one after another fixes the actor numbers. Each playerEntered event is consumed here,
  // so tests start with no pending messages and their quiet checks hold.
  void SetUp() override {
    createRoom(*a, "table", Json::object(), Json::array(), 3);
    joinRoom(*b, "table");
    a->expect("playerEntered");
    joinRoom(*c, "table");
    a->expect("playerEntered");
    b->expect("playerEntered");
  }

  // Must stay above the sockets: they need its port when they are initialised, and members are
  // destroyed in reverse order, so the clients go before the server.
  TestServer server;
  std::unique_ptr<TestSocket> a = relayClient(server.port(), "a");
  std::unique_ptr<TestSocket> b = relayClient(server.port(), "b");
  std::unique_ptr<TestSocket> c = relayClient(server.port(), "c");
};

}  // namespace servertest
