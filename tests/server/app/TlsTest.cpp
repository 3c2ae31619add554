// ginrummy-server with --tls-cert and --tls-key: https:// and wss:// on its
// one port with a certificate the test makes, clients that verify it, TLS
// before 1.2 and plain HTTP refused, and the certificate read again on SIGHUP.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <nlohmann/json.hpp>

#include "tests/server/app/ServerProcess.h"
#include "tests/server/support/TestCertificate.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/TempFolder.h"

namespace servertest {
namespace {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// A client that trusts `authority` only and checks the host name, as the
// game's client does; `maxVersion` set lower plays an outdated client.
ssl::context clientContext(const std::filesystem::path& authority, int maxVersion = 0) {
  // The server's certificate is its own authority here: the tests pass the very file the server
  // serves. With verify_peer a handshake fails when the certificate shown does not lead back to
  // that file.
  ssl::context context(ssl::context::tls_client);
  context.load_verify_file(authority.string());
  context.set_verify_mode(ssl::verify_peer);
  // Zero leaves the protocol range as the library sets it. TLS1_1_VERSION gives a client that
  // offers 1.0 to 1.1, so it has no version in common with a server that starts at 1.2.
  if (maxVersion) {
    SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_VERSION);
    SSL_CTX_set_max_proto_version(context.native_handle(), maxVersion);
    // At a higher security level OpenSSL can turn the old protocols down by itself. The handshake
    // would then fail before the server had its say, and the test would pass without testing the
    // server.
    SSL_CTX_set_cipher_list(context.native_handle(), "DEFAULT:@SECLEVEL=0");  // our side allows it
  }
  return context;
}

// The defaults mean failure: handshake returns {} when it cannot connect or agree, which reads as
// not ok with an empty name.
struct Handshake {
  bool ok = false;
  std::string peerName;  // the common name of the certificate the server showed
};

Handshake handshake(std::uint16_t port, ssl::context& context, const std::string& host = "localhost") {
  asio::io_context io;
  beast::ssl_stream<beast::tcp_stream> stream(io, context);
  beast::get_lowest_layer(stream).expires_after(5s);
  // The name is sent in the client's first TLS message, so it has to be set before the handshake.
  SSL_set_tlsext_host_name(stream.native_handle(), host.c_str());
  // Checking the chain alone would accept a trusted certificate made out to another host; this
  // adds the match against the name.
  stream.set_verify_callback(ssl::host_name_verification(host));
  beast::error_code ec;
  beast::get_lowest_layer(stream).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
  if (ec) return {};
  stream.handshake(ssl::stream_base::client, ec);
  if (ec) return {};
  Handshake result{true, ""};
  // The get1 call hands over a reference of its own, which X509_free below gives back.
  if (X509* cert = SSL_get1_peer_certificate(stream.native_handle())) {
    // Zeroed, so that a certificate without a common name leaves an empty string. The size passed
    // to the call bounds the copy, with its closing zero.
    char name[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, name, sizeof name);
    result.peerName = name;
    X509_free(cert);
  }
  return result;
}

// A wss:// client of the relay or the chat whose waits are bounded.
class SecureClient {
 public:
  // Connects in three layers that must come in this order: TCP, then TLS, then the WebSocket
  // upgrade on the given path. These calls take no error code, so a failure in one of them throws
  // and ends the test there.
  SecureClient(std::uint16_t port, ssl::context& context, const std::string& path) : mWs(mIo, context) {
    beast::get_lowest_layer(mWs).expires_after(5s);
    SSL_set_tlsext_host_name(mWs.next_layer().native_handle(), "localhost");
    mWs.next_layer().set_verify_callback(ssl::host_name_verification("localhost"));
    beast::get_lowest_layer(mWs).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    mWs.next_layer().handshake(ssl::stream_base::client);
    mWs.handshake("localhost", path);
    // The five seconds counted from the start of the connection. Left in place, they would also
    // cut off a read that expect starts later on.
    beast::get_lowest_layer(mWs).expires_never();
  }

  // The dumped string is a temporary that lasts to the end of this statement. That is long enough
  // because write returns after the whole message has been handed on.
  void send(const nlohmann::json& message) { mWs.write(asio::buffer(message.dump())); }

  // The next frame, which must have the given op.
  nlohmann::json expect(const std::string& op) {
    beast::flat_buffer buffer;
    bool done = false;
    beast::error_code error;
    // An asynchronous read driven by run_for is what bounds the wait. The handler writes to this
    // function's locals, so the function must not return while the read is still pending.
    mWs.async_read(buffer, [&](beast::error_code ec, std::size_t) {
      done = true;
      error = ec;
    });
    // The context counts as stopped once it has run out of work in an earlier call; without a
    // restart run_for would return at once and no frame would be read.
    mIo.restart();
    mIo.run_for(5s);
    // After five seconds without a frame the read is cancelled and the context runs until the
    // handler has been called. That sets done to true but also sets an error, so the check below
    // still fails.
    if (!done) {
      beast::get_lowest_layer(mWs).cancel();
      mIo.restart();
      mIo.run();
    }
    // Exceptions are off, so an empty or broken frame becomes a discarded value. It is no object,
    // its op counts as "", and the failure is reported with the text received.
    const auto frame = nlohmann::json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
    EXPECT_TRUE(done && !error) << "no \"" << op << "\" frame arrived: " << error.message();
    EXPECT_EQ(frame.is_object() ? frame.value("op", "") : "", op) << beast::buffers_to_string(buffer.data());
    return frame;
  }

 private:
  // Declared before the stream, which is built on it and has to be destroyed first.
  asio::io_context mIo;
  beast::websocket::stream<beast::ssl_stream<beast::tcp_stream>> mWs;
};

class Tls : public ::testing::Test {
 protected:
  // Written into the test's own folder, so tests do not share certificate files.
  Tls() : served(makeTestCertificate(folder.path(), "first")) {}

  server::app::ServerOptions tlsOptions() const {
    auto options = testOptions();
    options.tlsCertificate = served.certificate;
    options.tlsKey = served.key;
    return options;
  }

  // Members are built in the order they are declared, and the certificate is made inside this
  // folder, so the folder has to stay first.
  testsupport::TempFolder folder{"ginrummy-tls"};
  TestCertificate served;
};

TEST_F(Tls, HttpsAndWssWithAVerifiedCertificate) {
  TestServer server(tlsOptions());
  auto context = clientContext(served.certificate);

  asio::io_context io;
  beast::ssl_stream<beast::tcp_stream> https(io, context);
  beast::get_lowest_layer(https).expires_after(5s);
  SSL_set_tlsext_host_name(https.native_handle(), "localhost");
  https.set_verify_callback(ssl::host_name_verification("localhost"));
  beast::get_lowest_layer(https).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()));
  https.handshake(ssl::stream_base::client);
  http::request<http::string_body> request(http::verb::get, "/nothing", 11);
  request.set(http::field::host, "localhost");
  http::write(https, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(https, buffer, response);
  // A 404 with the service's own JSON code shows that the request came through TLS to the
  // program's routing and that the answer came back the same way.
  EXPECT_EQ(response.result_int(), 404U);
  EXPECT_EQ(nlohmann::json::parse(response.body(), nullptr, false)["error"].value("code", 0), 1091);

  beast::websocket::stream<beast::ssl_stream<beast::tcp_stream>> wss(io, context);
  beast::get_lowest_layer(wss).expires_after(5s);
  SSL_set_tlsext_host_name(wss.next_layer().native_handle(), "localhost");
  wss.next_layer().set_verify_callback(ssl::host_name_verification("localhost"));
  beast::get_lowest_layer(wss).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()));
  wss.next_layer().handshake(ssl::stream_base::client);
  wss.handshake("localhost", "/relay");
  wss.write(asio::buffer(std::string(R"({"op":"hello","version":"v1","nickname":"secure"})")));
  beast::flat_buffer frame;
  wss.read(frame);
  EXPECT_EQ(nlohmann::json::parse(beast::buffers_to_string(frame.data()), nullptr, false).value("op", ""), "welcome");
  wss.close(beast::websocket::close_code::normal);
}

// The guest's connection starts on another I/O thread than the host's room
// and moves there with its TLS session; the chat's moves to the chat's thread.
TEST_F(Tls, SecurePlayersOfDifferentThreadsShareARoomAndTheChat) {
  auto options = tlsOptions();
  options.ioThreads = 4;
  TestServer server(options);
  auto context = clientContext(served.certificate);
  SecureClient host(server.port(), context, "/relay");
  SecureClient guest(server.port(), context, "/relay");
  // Each client reads one frame per expect, so both greetings must be taken off in the order they
  // are sent before a later expect can see its own frame.
  for (auto* client : {&host, &guest}) {
    client->send({{"op", "hello"}, {"version", "v1"}, {"nickname", client == &host ? "host" : "guest"}});
    client->expect("welcome");
    client->expect("joinedLobby");
  }
  host.send({{"op", "createRoom"}, {"name", "secure"}, {"maxPlayers", 2}});
  host.expect("joined");
  guest.send({{"op", "joinRoom"}, {"name", "secure"}});
  // The host came first and the guest is the second to enter, hence number 2. The relayed calls
  // below must carry the same number as their sender.
  EXPECT_EQ(guest.expect("joined")["actor"], 2);
  EXPECT_EQ(host.expect("playerEntered")["player"]["nickname"], "guest");
  // Three rounds in both directions show that the connections go on reading and writing after the
  // guest has joined, not just for the first frame.
  for (int turn = 0; turn < 3; ++turn) {
    guest.send({{"op", "rpc"}, {"method", "ThrowCard"}, {"target", "others"}, {"args", {{{"i", turn}}}}});
    EXPECT_EQ(host.expect("rpc")["sender"], 2);
    host.send({{"op", "rpc"}, {"method", "DrawCard"}, {"target", "others"}});
    EXPECT_EQ(guest.expect("rpc")["method"], "DrawCard");
  }

  SecureClient chatter(server.port(), context, "/chat");  // accepted on a thread of its own
  chatter.send({{"op", "auth"}, {"token", "dev:secure"}});
  chatter.expect("authenticated");
}

TEST_F(Tls, OldProtocolsPlainRequestsAndWrongNamesGetNoConnection) {
  TestServer server(tlsOptions());
  auto modern = clientContext(served.certificate);
  // This success comes first, so that the refusals below can be put down to the name or the
  // version and not to a server that is not listening.
  EXPECT_TRUE(handshake(server.port(), modern).ok);
  EXPECT_FALSE(handshake(server.port(), modern, "example.org").ok) << "the name is checked";
  auto outdated = clientContext(served.certificate, TLS1_1_VERSION);
  EXPECT_FALSE(handshake(server.port(), outdated).ok) << "TLS 1.1 is refused";

  // A plain request on the TLS port is not answered in the clear.
  asio::io_context io;
  beast::tcp_stream plain(io);
  plain.expires_after(5s);
  plain.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()));
  http::request<http::string_body> request(http::verb::get, "/nothing", 11);
  request.set(http::field::host, "localhost");
  http::write(plain, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  beast::error_code ec;
  // The error code overload is used because a failure is what the test expects. A closed
  // connection gives an error, and so do bytes that are not HTTP.
  http::read(plain, buffer, response, ec);
  EXPECT_TRUE(ec) << "answered " << response.result_int();
}

TEST_F(Tls, TheProgramReadsItsCertificateAgainOnSigHup) {
  // Runs the real program, since signals go to a process. Port 0 lets the system choose a free
  // port, which listeningPort then reports.
  ServerProcess server(
      {"--listen", "127.0.0.1:0", "--tls-cert", served.certificate.string(), "--tls-key", served.key.string()});
  const auto port = server.listeningPort(20s);
  ASSERT_TRUE(port) << server.allStderr();
  auto trustFirst = clientContext(served.certificate);
  EXPECT_EQ(handshake(*port, trustFirst).peerName, "first");

  const auto next = makeTestCertificate(folder.path(), "second");
  // The program was given these two paths, so the new pair has to replace the files there. Both
  // copies come before the signal, or a reload could meet a new certificate with the old key.
  std::filesystem::copy_file(next.certificate, served.certificate, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(next.key, served.key, std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(kill(server.pid(), SIGHUP), 0);
  auto trustSecond = clientContext(next.certificate);
  std::string shown;
  // The reload happens some time after kill returns. Until then the old certificate is shown, this
  // client does not trust it, and the name stays empty. A hundred tries with pauses of 50 ms allow
  // about five seconds.
  for (int i = 0; i < 100 && shown != "second"; ++i) {
    shown = handshake(*port, trustSecond).peerName;
    if (shown != "second") std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(shown, "second");

  // A broken key on the next reload keeps the certificate in use.
  std::filesystem::resize_file(served.key, 10);
  ASSERT_EQ(kill(server.pid(), SIGHUP), 0);
  // Nothing visible changes when the old certificate is kept, so there is no condition to poll
  // for. The message looked for at the end shows that the reload was tried.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(handshake(*port, trustSecond).peerName, "second");
  ASSERT_EQ(kill(server.pid(), SIGTERM), 0);
  EXPECT_EQ(server.waitExit(10s), 0) << server.allStderr();
  EXPECT_NE(server.allStderr().find("TLS certificate kept"), std::string::npos);
}

}  // namespace
}  // namespace servertest
