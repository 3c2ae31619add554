#pragma once
// A certificate made by the test itself (never kept in the tree): an EC P-256
// key and a self-signed certificate (by default for "localhost" and
// 127.0.0.1), written as PEM files into a folder of the test's.
#include <filesystem>
#include <string>

namespace servertest {

struct TestCertificate {
  std::filesystem::path certificate;  // also the authority a client trusts
  std::filesystem::path key;
};

// `commonName` tells certificates apart; `altNames` are the names and
// addresses the certificate is good for, in OpenSSL's form. Throws
// std::runtime_error.
TestCertificate makeTestCertificate(const std::filesystem::path& folder, const std::string& commonName,
                                    const std::string& altNames = "DNS:localhost,IP:127.0.0.1");

}  // namespace servertest
