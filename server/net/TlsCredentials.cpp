/*
 * Builds a server context from the two files and puts it in use only once `load` has returned. The
 * constructor and `reload` both go through `load`, which throws on a file it cannot use; the first
 * lets that through, the second turns it into text. Contexts are replaced, not modified, so
 * holders of an older one are not affected.
 */
#include "server/net/TlsCredentials.h"

#include <openssl/ssl.h>

#include <stdexcept>

namespace server::net {

namespace ssl = boost::asio::ssl;

namespace {

// TLS 1.2 suites with ephemeral keys and AEAD; TLS 1.3 has only such suites.
constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

}  // namespace

// `load` reads both paths, so `mContext` has to stay declared after them.
TlsCredentials::TlsCredentials(std::filesystem::path certificateFile, std::filesystem::path keyFile)
    : mCertificateFile(std::move(certificateFile)), mKeyFile(std::move(keyFile)), mContext(load()) {}

std::shared_ptr<ssl::context> TlsCredentials::load() const {
  auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
  context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                       ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
  SSL_CTX* native = context->native_handle();
  SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
  // Governs TLS 1.2 only; OpenSSL sets the TLS 1.3 suites through a separate call, so they keep
  // their defaults.
  SSL_CTX_set_cipher_list(native, kTls12Ciphers);
  SSL_CTX_set_options(native, SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION);
  boost::system::error_code ec;
  context->use_certificate_chain_file(mCertificateFile.string(), ec);
  if (ec) throw std::runtime_error("cannot use the certificate " + mCertificateFile.string() + ": " + ec.message());
  context->use_private_key_file(mKeyFile.string(), ssl::context::pem, ec);
  if (ec) throw std::runtime_error("cannot use the private key " + mKeyFile.string() + ": " + ec.message());
  // Both files can be readable and still not match, such as a renewed certificate beside the old
  // key.
  if (SSL_CTX_check_private_key(native) != 1) {
    throw std::runtime_error("the private key " + mKeyFile.string() + " does not belong to the certificate");
  }
  return context;
}

std::string TlsCredentials::reload() {
  try {
    mContext = load();
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace server::net
