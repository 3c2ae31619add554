/*
 * Decides which connections may go without encryption and prepares the OpenSSL side of the others.
 * connectionRefusal is the check made before a connection exists; context then builds one set of
 * TLS settings to be shared by an I/O thread's connections, and expectHost ties each single
 * connection to its host before the handshake. If that handshake fails, describeFailure puts the
 * reason into words.
 */
#include "engine/net/ClientTls.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <mutex>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/context.hpp>

namespace engine::net {

namespace ssl = boost::asio::ssl;

namespace {

std::mutex defaultsMutex;
ClientSecurity defaults;

// TLS 1.2 suites with ephemeral keys and AEAD; TLS 1.3 has only such suites.
constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

bool isAddress(const std::string& host) {
  boost::system::error_code ec;
  boost::asio::ip::make_address(host, ec);
  return !ec;
}

}  // namespace

void setDefaultClientSecurity(ClientSecurity security) {
  std::lock_guard lock(defaultsMutex);
  defaults = std::move(security);
}

ClientSecurity defaultClientSecurity() {
  std::lock_guard lock(defaultsMutex);
  return defaults;
}

std::string connectionRefusal(const WebSocketUrl& url, const ClientSecurity& security) {
  if (url.secure || security.allowPlainRemote || isLoopbackHost(url.host)) return {};
  return "a plain connection to " + url.host + " would travel unencrypted; use a secure address (wss:// or https://)";
}

ClientTls::ClientTls(ClientSecurity security) : mSecurity(std::move(security)) {}
// Defined here because the header only declares ssl::context, and mContext needs the full type to
// be destroyed.
ClientTls::~ClientTls() = default;

ssl::context* ClientTls::context(std::string& error) {
  // One attempt only: a failure is remembered in mError and returned again without rereading the
  // authorities.
  if (!mTried) {
    mTried = true;
    auto context = std::make_unique<ssl::context>(ssl::context::tls_client);
    SSL_CTX* native = context->native_handle();
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    SSL_CTX_set_cipher_list(native, kTls12Ciphers);
    SSL_CTX_set_options(native, SSL_OP_NO_RENEGOTIATION);
    // OpenSSL clients do not verify by default; without this a handshake would succeed with an
    // unverified certificate.
    context->set_verify_mode(ssl::verify_peer);
    boost::system::error_code ec;
    if (mSecurity.authorityFile.empty()) {
      context->set_default_verify_paths(ec);
      if (ec) mError = "cannot read the system's certificate authorities: " + ec.message();
    } else {
      context->load_verify_file(mSecurity.authorityFile.string(), ec);
      if (ec) mError = "cannot read the certificate authorities in " + mSecurity.authorityFile.string();
    }
    if (mError.empty()) mContext = std::move(context);
  }
  error = mError;
  return mContext.get();
}

void ClientTls::expectHost(SSL* ssl, const std::string& host) {
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
  // Rules out wildcards that cover part of a label, such as f*, while a whole label * can still
  // match.
  X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  if (isAddress(host)) {
    X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
  } else {
    // Names only: an address is never sent as a server name.
    SSL_set_tlsext_host_name(ssl, host.c_str());
    X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
  }
}

std::string ClientTls::describeFailure(SSL* ssl, const std::string& what) {
  const long verdict = SSL_get_verify_result(ssl);
  // X509_V_OK also stands when no certificate was checked, for example after a dropped connection;
  // the caller's text is then returned.
  if (verdict != X509_V_OK)
    return "the server's certificate is refused: " + std::string(X509_verify_cert_error_string(verdict));
  return what;
}

}  // namespace engine::net
