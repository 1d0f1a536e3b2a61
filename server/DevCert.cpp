/*
 * Builds a small local certificate chain with OpenSSL and stores it as PEM files.
 * EnsureDevCertificates is the entry point: it returns the paths when the three files exist, and
 * otherwise makes two P-256 keys, a self-signed CA and a server certificate signed by it. NewCert
 * serves both certificates and tells them apart by whether an issuer is passed. Failures that
 * reach Check become exceptions, and the smart pointers then free the keys and certificates.
 */
#include "server/DevCert.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace server {
namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("making the development certificates: ") + what);
}

KeyPtr NewKey() {
  KeyPtr key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  Check(key != nullptr, "key generation");
  return key;
}

// The context lets OpenSSL derive values from the certificates: "hash" is computed from the
// subject's public key and "keyid" is copied from the issuer's key identifier. So the public key
// must be set before this is called.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "certificate extension");
  // The certificate keeps its own copy, so ext is still ours to free.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// Pass issuer and issuerKey together for a signed server certificate, or both null for a
// self-signed CA.
CertPtr NewCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                long days) {
  CertPtr cert(X509_new(), X509_free);
  Check(cert != nullptr, "certificate");
  // Versions count from zero, so 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  // With the top bit clear the serial has at most 127 bits, and its DER integer needs no leading
  // zero byte.
  serial[0] &= 0x7f;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);
  // Validity starts an hour back, so a client whose clock is slightly slow still accepts the
  // certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Ovisel development"), -1, -1,
                             0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509* signer = issuer ? issuer : cert.get();
  // A self-signed certificate takes its own subject as issuer name, so the subject must be filled
  // in first.
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (!issuer) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  } else {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
    AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
  }
  // Signing comes last because the signature covers every field and extension set above. X509_sign
  // returns the signature's length, or 0 on failure.
  Check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
  return cert;
}

void WriteCerts(const std::string& path, std::initializer_list<X509*> certs) {
  FILE* f = std::fopen(path.c_str(), "w");
  Check(f != nullptr, "cannot write a certificate file");
  for (X509* c : certs) PEM_write_X509(f, c);
  Check(std::fclose(f) == 0, "cannot write a certificate file");
}

void WriteKey(const std::string& path, EVP_PKEY* key) {
  mode_t old = umask(077);  // the private key is readable by its owner only
  FILE* f = std::fopen(path.c_str(), "w");
  // The umask belongs to the whole process, so it is put back before Check can throw.
  umask(old);
  Check(f != nullptr, "cannot write the key file");
  PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
  Check(std::fclose(f) == 0, "cannot write the key file");
}

}  // namespace

DevCertFiles EnsureDevCertificates(const std::string& folder) {
  namespace fs = std::filesystem;
  DevCertFiles files{(fs::path(folder) / "ca.pem").string(),
                     (fs::path(folder) / "server.pem").string(),
                     (fs::path(folder) / "server.key").string()};
  // One missing file remakes all three, since the old CA key is gone; clients must then trust the
  // new ca.pem.
  if (fs::exists(files.caFile) && fs::exists(files.certFile) && fs::exists(files.keyFile)) {
    return files;
  }
  fs::create_directories(folder);
  // The CA's key signs the server certificate and is then thrown away: nothing else can be
  // signed with it later.
  KeyPtr caKey = NewKey();
  CertPtr ca = NewCert(caKey.get(), "Ovisel development CA", nullptr, nullptr, 3650);
  KeyPtr serverKey = NewKey();
  CertPtr cert = NewCert(serverKey.get(), "localhost", ca.get(), caKey.get(), 825);
  WriteKey(files.keyFile, serverKey.get());
  WriteCerts(files.certFile, {cert.get()});
  WriteCerts(files.caFile, {ca.get()});
  return files;
}

}  // namespace server
