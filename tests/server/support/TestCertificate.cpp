#include "tests/server/support/TestCertificate.h"

#include "server/net/SelfSignedCertificate.h"

namespace servertest {

// Leaves the work to the server's own certificate maker and passes on the two file paths,
// certificate first, as the struct orders them.
TestCertificate makeTestCertificate(const std::filesystem::path& folder, const std::string& commonName,
                                    const std::string& altNames) {
  const auto files = server::net::makeSelfSignedCertificate(folder, commonName, altNames);
  return {files.certificate, files.key};
}

}  // namespace servertest
