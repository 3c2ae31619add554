#pragma once
// How the clients secure their connections. wss:// and https:// speak TLS
// 1.2 or later and accept only a server whose certificate chains to a
// trusted authority (the system's store, or the one file the player names)
// and names the host that was dialled. Plain ws:// and http:// go only to
// loopback addresses unless the player allows plain connections elsewhere.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/net/WebSocketUrl.h"

typedef struct ssl_st SSL;
namespace boost::asio::ssl {
class context;
}

namespace engine::net {

struct ClientSecurity {
  // PEM file of the authorities to trust instead of the system's store.
  std::filesystem::path authorityFile;
  // Plain connections to hosts other than loopback ones.
  bool allowPlainRemote = false;
};

// What an I/O thread made without its own settings uses; the program sets it
// once from its command line before any client exists.
void setDefaultClientSecurity(ClientSecurity security);
ClientSecurity defaultClientSecurity();

// Empty when `url` may be dialled under `security`; otherwise why not, in
// words for the log.
std::string connectionRefusal(const WebSocketUrl& url, const ClientSecurity& security);

// The TLS context of one I/O thread, made on first use (on that thread):
// reading the store takes a moment and a game that never goes online
// should not pay for it.
class ClientTls {
 public:
  explicit ClientTls(ClientSecurity security);
  ~ClientTls();
  ClientTls(const ClientTls&) = delete;
  ClientTls& operator=(const ClientTls&) = delete;

  const ClientSecurity& security() const { return mSecurity; }

  // Null, with `error` set, when the authorities cannot be read.
  boost::asio::ssl::context* context(std::string& error);

  // Before the handshake of a connection to `host`: the server name it is
  // asked for and the name (or address) its certificate must carry.
  static void expectHost(SSL* ssl, const std::string& host);
  // Why a handshake failed, with the certificate's fault when that was it.
  static std::string describeFailure(SSL* ssl, const std::string& what);

 private:
  ClientSecurity mSecurity;
  std::unique_ptr<boost::asio::ssl::context> mContext;
  std::string mError;
  bool mTried = false;
};

}  // namespace engine::net
