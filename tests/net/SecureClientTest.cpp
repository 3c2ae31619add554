// The clients over TLS against a real ginrummy-server on loopback that serves
// a certificate the test makes: wss:// relay and chat and https:// backend
// calls with the certificate trusted through a named authority file, and
// every certificate the client must not trust refused before a byte of the
// session leaves. Plain addresses go to loopback hosts only, unless allowed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/net/BackendClient.h"
#include "engine/net/ChatClient.h"
#include "engine/net/ClientTls.h"
#include "engine/net/RoomClient.h"
#include "tests/net/NetTestSupport.h"
#include "tests/server/support/TestCertificate.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/TempFolder.h"

namespace nettest {
namespace {

using engine::net::BackendClient;
using engine::net::BackendDone;
using engine::net::BackendError;
using engine::net::ChatClient;
using engine::net::ClientSecurity;
using engine::net::DisconnectCause;
using engine::net::IoThread;
using engine::net::RoomClient;
using engine::net::RoomOptions;
using engine::net::RpcTarget;
using engine::net::Value;

// Each test starts its own server, because the certificate served is part of what is tested.
// Member order matters: the certificate is written into data, so the folder comes first, and the
// server is destroyed before the folder it uses.
class SecureClientTest : public ::testing::Test {
 protected:
  // The new server is built before the old one is released, and both would use the same data
  // folder. A test that starts several therefore resets server in between.
  void startServer(const servertest::TestCertificate& served) {
    auto options = servertest::testOptions();
    options.dataDir = data.path();
    options.tlsCertificate = served.certificate;
    options.tlsKey = served.key;
    server = std::make_unique<servertest::TestServer>(options);
  }
  std::string address(const std::string& scheme, const std::string& host = "localhost") const {
    return scheme + "://" + host + ":" + std::to_string(server->port());
  }
  // Gives up after the default 10 s of runFramesUntil and returns false, so a missing event fails
  // the test instead of hanging it. Waits on room clients pass their flush as everyFrame.
  bool until(const std::function<bool()>& done, const std::function<void()>& everyFrame = nullptr) {
    return runFramesUntil(queue, done, everyFrame);
  }

  testsupport::TempFolder data{"ginrummy-net-tls"};
  servertest::TestCertificate served = servertest::makeTestCertificate(data.path(), "served");
  std::unique_ptr<servertest::TestServer> server;
  engine::MainThreadQueue queue;
};

// A room client that records its events for the tests to poll. The handlers capture this, so a
// Seat has to stay where it was built for as long as its client lives.
struct Seat {
  Seat(IoThread& io, engine::MainThreadQueue& queue) : client(io, queue) {
    client.events.onJoinedLobby = [this] { inLobby = true; };
    client.events.onJoinedRoom = [this] { inRoom = true; };
    client.events.onPlayerEntered = [this](const engine::net::RoomPlayer&) { ++entered; };
    client.events.onRemoteCall = [this](const engine::net::RemoteCall& call) { calls.push_back(call.method); };
    client.events.onDisconnected = [this](DisconnectCause, const std::string& reason) {
      closeReason = reason;
      disconnected = true;
    };
  }
  RoomClient client;
  bool inLobby = false, inRoom = false, disconnected = false;
  int entered = 0;
  std::vector<std::string> calls;
  std::string closeReason;
};

TEST_F(SecureClientTest, RelayChatAndBackendSpeakTlsToATrustedServer) {
  startServer(served);
  // The served certificate is self-signed, so naming it as the authority is what makes it trusted.
  // The false keeps unencrypted connections limited to loopback hosts.
  IoThread io(ClientSecurity{served.certificate, false});

  // https:// by name: log in, then the chat signs in over wss:// with the ticket.
  BackendClient backend(io, queue);
  ASSERT_TRUE(backend.setServer(address("https")));
  const auto login =
      awaitBackend(queue, [&](BackendDone done) { backend.loginWithCustomId("tls-device", true, done); });
  // The streamed text is evaluated only when the check fails, so error is not dereferenced after a
  // successful login.
  ASSERT_TRUE(login.ok()) << login.error->message;
  const auto news = awaitBackend(queue, [&](BackendDone done) { backend.getTitleNews(3, done); });
  EXPECT_TRUE(news.ok()) << news.error->message;  // a second call on the kept-alive TLS connection

  ChatClient chat(io, queue);
  std::string chatUser;
  chat.events.onConnected = [&](const std::string& id) { chatUser = id; };
  // The ticket comes from the login above, so the chat cannot be connected earlier. The id it
  // reports back must be the account that logged in, which ties the two services together.
  ASSERT_TRUE(chat.connect(address("wss"), backend.sessionTicket()));
  ASSERT_TRUE(until([&] { return !chatUser.empty(); }));
  EXPECT_EQ(chatUser, backend.accountId());

  // wss:// by address (the certificate names 127.0.0.1 too): a call relayed
  // from one seat to the other.
  Seat a(io, queue), b(io, queue);
  // Both seats are flushed on every frame, because what one seat waits for can depend on what the
  // other has sent.
  const auto frame = [&] {
    a.client.flush();
    b.client.flush();
  };
  for (auto* seat : {&a, &b}) ASSERT_TRUE(seat->client.connect(address("wss", "127.0.0.1"), "v4.1", "tls"));
  ASSERT_TRUE(until([&] { return a.inLobby && b.inLobby; }, frame));
  RoomOptions options;
  options.maxPlayers = 2;
  ASSERT_TRUE(a.client.createRoom("tls-table", options));
  // The room has to exist before the second seat joins it by name; sent together, the join could
  // arrive first and find no room.
  ASSERT_TRUE(until([&] { return a.inRoom; }, frame));
  ASSERT_TRUE(b.client.joinRoom("tls-table"));
  ASSERT_TRUE(until([&] { return b.inRoom && a.entered == 1; }, frame));
  // The creator of the room is its master, so this call from b must turn up in a's list.
  ASSERT_TRUE(b.client.rpc("dealACK", RpcTarget::masterClient(), {Value{std::int32_t{2}}}));
  ASSERT_TRUE(until([&] { return !a.calls.empty(); }, frame));
  EXPECT_EQ(a.calls[0], "dealACK");

  // Logging out ends the ticket on the server, not only here.
  const std::string ticket = backend.sessionTicket();
  const auto loggedOut = awaitBackend(queue, [&](BackendDone done) { backend.logout(done); });
  EXPECT_TRUE(loggedOut.ok()) << loggedOut.error->message;
  EXPECT_FALSE(backend.isLoggedIn());
  ChatClient late(io, queue);
  bool lateClosed = false;
  late.events.onDisconnected = [&](DisconnectCause, const std::string&) { lateClosed = true; };
  // connect returning true means only that the attempt has begun. The server's refusal of the
  // ended ticket arrives later, as onDisconnected.
  ASSERT_TRUE(late.connect(address("wss"), ticket));
  ASSERT_TRUE(until([&] { return lateClosed; }));
  EXPECT_FALSE(late.isConnected());
}

// Runs each certificate fault through both a backend call and a relay connection, and expects the
// reason given to name that fault. Checking the text matters: a bare network failure could come
// from a server that is simply not there.
TEST_F(SecureClientTest, CertificatesThatCannotBeTrustedAreRefused) {
  const auto elsewhere = servertest::makeTestCertificate(data.path(), "elsewhere", "DNS:elsewhere.example");
  const auto stranger = servertest::makeTestCertificate(data.path(), "stranger");
  struct Case {
    const char* name;
    const servertest::TestCertificate* servedBy;
    std::filesystem::path authority;  // empty: the system's store
    const char* host;
    const char* fault;  // in the reason given
  };
  // In the third row the server presents elsewhere and the client trusts elsewhere as its
  // authority, so the chain passes and the host name alone is left to fail: "mismatch". In the
  // second the authority is stranger, so the chain itself fails: "self-signed".
  const Case cases[] = {
      {"self-signed, not in the system's store", &served, {}, "localhost", "self-signed"},
      {"signed by another authority than the one named", &served, stranger.certificate, "localhost", "self-signed"},
      {"trusted, but for another host name", &elsewhere, elsewhere.certificate, "localhost", "mismatch"},
      {"trusted, but for another host than the address", &elsewhere, elsewhere.certificate, "127.0.0.1", "mismatch"},
      {"an authority file that cannot be read", &served, data.path() / "missing.pem", "localhost", "missing.pem"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startServer(*c.servedBy);
    // The authority is fixed when the thread is built, so each case needs its own. An unreadable
    // authority file is not reported here but by the connections made afterwards.
    IoThread io(ClientSecurity{c.authority, false});

    BackendClient backend(io, queue);
    // The address itself is acceptable; the certificate is first seen when the login connects.
    ASSERT_TRUE(backend.setServer(address("https", c.host)));
    const auto login = awaitBackend(queue, [&](BackendDone done) { backend.loginWithCustomId("refused", true, done); });
    ASSERT_FALSE(login.ok());
    EXPECT_EQ(login.error->code, BackendError::networkFailure);
    EXPECT_NE(login.error->message.find(c.fault), std::string::npos) << login.error->message;

    Seat seat(io, queue);
    ASSERT_TRUE(seat.client.connect(address("wss", c.host), "v4.1", "refused"));
    // As with the login, the attempt starts normally and the fault comes back as a disconnect. The
    // lobby must not have been reached by then.
    ASSERT_TRUE(until([&] { return seat.disconnected; }, [&] { seat.client.flush(); }));
    EXPECT_FALSE(seat.inLobby);
    EXPECT_NE(seat.closeReason.find(c.fault), std::string::npos) << seat.closeReason;
    // Frees the port and the data folder before the next case starts its server.
    server.reset();
  }
}

TEST_F(SecureClientTest, APlainClientGetsNoAnswerFromATlsPort) {
  startServer(served);
  IoThread io(ClientSecurity{served.certificate, false});
  BackendClient backend(io, queue);
  // Plain http to a loopback address passes the client's own address rule, so the failure has to
  // come from talking to the TLS port. A call that got no answer at all would end with the same
  // code, from awaitBackend after 20 s.
  ASSERT_TRUE(backend.setServer(address("http", "127.0.0.1")));
  const auto login = awaitBackend(queue, [&](BackendDone done) { backend.loginWithCustomId("plain", true, done); });
  ASSERT_FALSE(login.ok());
  EXPECT_EQ(login.error->code, BackendError::networkFailure);
}

// Checks the address rule alone, without a server. The whole 127.x.x.x range counts as loopback,
// while "localhost.example" does not, although it begins like a local name. TLS addresses pass for
// every host listed.
TEST(PlainConnections, GoOnlyToLoopbackUnlessAllowed) {
  struct Case {
    const char* url;
    bool refused;  // with the default security
    bool refusedWhenPlainAllowed;
  };
  const Case cases[] = {
      {"ws://127.0.0.1:47800", false, false},    {"ws://127.3.2.1:47800", false, false},
      {"ws://localhost:47800", false, false},    {"ws://[::1]:47800/relay", false, false},
      {"ws://192.0.2.7:47800", true, false},     {"ws://game.example:47800", true, false},
      {"ws://[2001:db8::1]:47800", true, false}, {"ws://localhost.example:47800", true, false},
      {"wss://game.example:443", false, false},  {"wss://192.0.2.7:443", false, false},
  };
  engine::MainThreadQueue queue;
  IoThread strict(ClientSecurity{{}, false});
  IoThread lax(ClientSecurity{{}, true});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const auto url = engine::net::parseWebSocketUrl(c.url, "/relay");
    ASSERT_TRUE(url.has_value());
    // connectionRefusal returns the reason as text, and an empty text means the connection may be
    // made.
    EXPECT_EQ(!engine::net::connectionRefusal(*url, strict.security()).empty(), c.refused);
    EXPECT_EQ(!engine::net::connectionRefusal(*url, lax.security()).empty(), c.refusedWhenPlainAllowed);

    // The clients refuse at once, before any connection is tried (the
    // addresses they accept are dialled by the other tests).
    if (!c.refused) continue;
    RoomClient room(strict, queue);
    EXPECT_FALSE(room.connect(c.url, "v4.1", "p"));
    EXPECT_FALSE(room.isConnecting());
    ChatClient chat(strict, queue);
    EXPECT_FALSE(chat.connect(c.url, "dev:p"));
    BackendClient backend(strict, queue);
    std::string http = c.url;
    http.replace(0, 2, "http");
    if (const auto path = http.find('/', http.find("//") + 2); path != std::string::npos) http.erase(path);
    EXPECT_FALSE(backend.setServer(http)) << http;
    // The reason shows that the address was turned down for being plain, not for being malformed.
    EXPECT_NE(backend.refusal().find("unencrypted"), std::string::npos);
  }
}

}  // namespace
}  // namespace nettest
