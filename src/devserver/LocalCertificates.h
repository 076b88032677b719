#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quarnel::devserver {

// A local certificate authority and a server certificate signed by it, as PEM
// files in one folder: for development servers and tests on loopback only.
struct CertificateFiles {
    std::filesystem::path caCertificate;
    std::filesystem::path serverCertificate;
    std::filesystem::path serverKey;
};

class LocalCertificates {
public:
    // Reuses the files in `dir` when they are all there, else generates a CA
    // named "Quarnel Local CA" and a server certificate for 127.0.0.1 and
    // localhost. Throws IoError when the folder cannot be written.
    static CertificateFiles Ensure(const std::filesystem::path& dir);

    // Generates a fresh CA and a server certificate for the given host names
    // and IP addresses (tests use it for a server that names another host).
    static CertificateFiles Generate(const std::filesystem::path& dir, const std::string& caName,
                                     const std::vector<std::string>& hosts);
};

}  // namespace quarnel::devserver
