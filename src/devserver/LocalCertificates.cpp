/*
 * Creates a local certificate authority and a server certificate signed by it, and stores them
 * with the server's key as PEM files. Ensure keeps a complete set and otherwise has Generate write
 * a new one. The authority's own key is never written and is gone when Generate returns, so a
 * server certificate cannot be replaced alone: each new set brings a new authority, and clients
 * need its ca.pem.
 */
#include "devserver/LocalCertificates.h"

#include "platform/core/Error.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace quarnel::devserver {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

// Being noreturn, it lets callers go on after a failed check without a branch for the null result.
[[noreturn]] void Fail(const std::string& what) { throw platform::IoError("certificate generation failed: " + what); }

Key NewKey() {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    if (!key) Fail("key");
    return Key(key, EVP_PKEY_free);
}

// The context holds both certificates because some values are computed: "hash" comes from the
// subject's key, "keyid" from the issuer's key identifier. The authority must therefore have its
// identifier before the server certificate asks for it.
void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) Fail("extension " + value);
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

// Leaves the issuer name, the extensions and the signature to the caller.
Certificate NewCertificate(const std::string& commonName, EVP_PKEY* key, long serial) {
    Certificate cert(X509_new(), X509_free);
    // Versions count from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Starts an hour in the past, so a client whose clock is a little behind accepts it at once.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 825);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    return cert;
}

bool IsIpAddress(const std::string& host) {
    unsigned char buffer[16];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

template <class Write>
// Created with its final mode (and narrowed to it if it existed), so a key
// is never readable by others, not even between writing and a chmod; a link
// in its place is refused, never written through.
void WritePem(const std::filesystem::path& file, mode_t mode, Write write) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) throw platform::IoError("cannot write " + file.string());
    // open applies its mode only to a new file and cuts it by the umask; fchmod sets it exactly.
    // Once fdopen succeeds the stream owns the descriptor, before that it is closed by hand.
    FILE* out = ::fchmod(fd, mode) == 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!out) {
        ::close(fd);
        throw platform::IoError("cannot write " + file.string());
    }
    bool ok = write(out);
    // Closed before the result is checked, so a failed write does not leak the descriptor.
    std::fclose(out);
    if (!ok) throw platform::IoError("cannot write " + file.string());
}

}  // namespace

CertificateFiles LocalCertificates::Generate(const std::filesystem::path& dir, const std::string& caName,
                                             const std::vector<std::string>& hosts) {
    std::filesystem::create_directories(dir);
    Key caKey = NewKey();
    // Both certificates carry the same issuer name, so their serial numbers have to differ.
    static long serial = 1;
    Certificate ca = NewCertificate(caName, caKey.get(), serial++);
    // The authority is its own issuer. Names and extensions must be complete before signing,
    // because the signature covers them.
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    if (!X509_sign(ca.get(), caKey.get(), EVP_sha256())) Fail("CA signature");

    Key serverKey = NewKey();
    Certificate server = NewCertificate(hosts.empty() ? "localhost" : hosts.front(), serverKey.get(), serial++);
    X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
    std::string names;
    for (const std::string& host : hosts) {
        if (!names.empty()) names += ",";
        // Addresses and names need different prefixes, as clients match an address only against IP
        // entries; "localhost" becomes "DNS:localhost".
        names += (IsIpAddress(host) ? "IP:" : "DNS:") + host;
    }
    AddExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid");
    // Without hosts the extension is left out instead of being built from an empty value.
    if (!names.empty()) AddExtension(server.get(), ca.get(), NID_subject_alt_name, names);
    if (!X509_sign(server.get(), caKey.get(), EVP_sha256())) Fail("server signature");

    CertificateFiles files{dir / "ca.pem", dir / "server.pem", dir / "server.key"};
    WritePem(files.caCertificate, 0644, [&](FILE* f) { return PEM_write_X509(f, ca.get()) == 1; });
    WritePem(files.serverCertificate, 0644, [&](FILE* f) { return PEM_write_X509(f, server.get()) == 1; });
    // The null cipher writes the key unencrypted, so the server can load it without a passphrase
    // and the owner-only mode is what keeps it private.
    WritePem(files.serverKey, 0600, [&](FILE* f) {
        return PEM_write_PrivateKey(f, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    });
    return files;
}

CertificateFiles LocalCertificates::Ensure(const std::filesystem::path& dir) {
    CertificateFiles files{dir / "ca.pem", dir / "server.pem", dir / "server.key"};
    // One absent file is enough to replace all three, since a remaining one would not match newly
    // made partners.
    if (std::filesystem::exists(files.caCertificate) && std::filesystem::exists(files.serverCertificate) &&
        std::filesystem::exists(files.serverKey)) {
        return files;
    }
    return Generate(dir, "Quarnel Local CA", {"127.0.0.1", "localhost"});
}

}  // namespace quarnel::devserver
