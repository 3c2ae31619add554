#pragma once
// A throwaway certificate for trying TLS on one machine (the load tool and
// the tests make one each run; none is ever kept in the tree): an EC P-256
// key and a self-signed certificate, also its own authority, written as PEM
// files.
#include <filesystem>
#include <string>

namespace server::net {

struct CertificateFiles {
  std::filesystem::path certificate;  // also the authority a client trusts
  std::filesystem::path key;
};

// Into `folder` as "<commonName>-cert.pem" and "<commonName>-key.pem";
// `altNames` are the names and addresses it is good for, in OpenSSL's form
// ("DNS:localhost,IP:127.0.0.1"). Valid from an hour ago for a day. Throws
// std::runtime_error.
CertificateFiles makeSelfSignedCertificate(const std::filesystem::path& folder, const std::string& commonName,
                                           const std::string& altNames);

}  // namespace server::net
