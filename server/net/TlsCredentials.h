#pragma once
// The server's certificate and private key as an OpenSSL context for
// Boost.Asio's SSL stream: TLS 1.2 and 1.3 only, and for 1.2 only ciphers
// with forward secrecy and authenticated encryption. The files can be read
// again while serving (SIGHUP): connections accepted after that use the new
// certificate, open ones keep the one they were made with.
#include <filesystem>
#include <memory>
#include <string>

#include <boost/asio/ssl/context.hpp>

namespace server::net {

class TlsCredentials {
 public:
  // Throws std::runtime_error naming the file that could not be used.
  TlsCredentials(std::filesystem::path certificateFile, std::filesystem::path keyFile);

  // Reads both files again; on failure the credentials in use stay and the
  // reason is returned (empty on success).
  std::string reload();

  // What a connection accepted now uses; it keeps the context alive itself.
  std::shared_ptr<boost::asio::ssl::context> current() const { return mContext; }

 private:
  std::shared_ptr<boost::asio::ssl::context> load() const;

  std::filesystem::path mCertificateFile;
  std::filesystem::path mKeyFile;
  std::shared_ptr<boost::asio::ssl::context> mContext;
};

}  // namespace server::net
