// The --dev certificates: a self-signed CA and a server certificate for localhost and 127.0.0.1
// that it signs, made once in the data folder so a local client can verify the server.
#pragma once

#include <string>

namespace server {

struct DevCertFiles {
  std::string caFile;
  std::string certFile;
  std::string keyFile;
};

// Makes ca.pem, server.pem and server.key in `folder` unless they exist; throws on failure.
DevCertFiles EnsureDevCertificates(const std::string& folder);

}  // namespace server
