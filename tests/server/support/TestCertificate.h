#pragma once
// A certificate made by the test itself (never kept in the tree): an EC P-256
// key and a self-signed certificate for "localhost" and 127.0.0.1, written as
// PEM files into a folder of the test's.
#include <filesystem>
#include <string>

namespace servertest {

struct TestCertificate {
  std::filesystem::path certificate;  // also the authority a client trusts
  std::filesystem::path key;
};

// `commonName` tells certificates apart; throws std::runtime_error.
TestCertificate makeTestCertificate(const std::filesystem::path& folder, const std::string& commonName);

}  // namespace servertest
