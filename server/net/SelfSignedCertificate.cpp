/*
 * Builds a P-256 key and a certificate signed with it in memory, then writes both as PEM. No file
 * is opened until signing has succeeded, so an earlier failure leaves the folder untouched.
 * check() turns a failed step into an exception naming it, and the unique_ptr owners release key,
 * certificate and file as it unwinds.
 */
#include "server/net/SelfSignedCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace server::net {

namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("making a self-signed certificate failed at ") + what);
}

void writePem(const std::filesystem::path& path, const std::function<int(FILE*)>& write) {
  std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "w"), &std::fclose);
  check(file != nullptr, "opening a file");
  check(write(file.get()) == 1, "writing PEM");
}

}  // namespace

CertificateFiles makeSelfSignedCertificate(const std::filesystem::path& folder, const std::string& commonName,
                                           const std::string& altNames) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  check(key != nullptr, "the key");
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), &X509_free);
  check(cert != nullptr, "the certificate");
  // The field counts from zero: 2 means X.509 v3, the version that allows the extensions added
  // below.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                             -1, 0);
  // Issuer equal to subject makes it self-issued; the name is copied, so the CN must already be in
  // it.
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
  for (const auto& [nid, value] :
       {std::pair{NID_subject_alt_name, altNames.c_str()}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    // Malformed altNames give null here, and the check throws.
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "an extension");
    // The certificate takes its own copy, so ours is freed each round.
    X509_add_ext(cert.get(), extension, -1);
    X509_EXTENSION_free(extension);
  }
  // Signing comes last because the signature covers every field set above; it returns the
  // signature's length, or 0 on failure.
  check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing");
  CertificateFiles files{folder / (commonName + "-cert.pem"), folder / (commonName + "-key.pem")};
  writePem(files.certificate, [&](FILE* out) { return PEM_write_X509(out, cert.get()); });
  writePem(files.key,
           [&](FILE* out) { return PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
  return files;
}

}  // namespace server::net
