#pragma once

#include "devserver/LocalCertificates.h"
#include "integration/ChildProcess.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quarnel::integration {

// The built `quarnel-tool serve` as a child process on a port the OS picks,
// with its address and CA file as the tool printed them.
class ServeProcess {
public:
    // Throws std::runtime_error when the tool does not report its address.
    ServeProcess(const std::filesystem::path& root, const std::filesystem::path& certDir);

    const std::string& baseAddress() const { return baseAddress_; }
    const std::filesystem::path& caFile() const { return caFile_; }
    ChildProcess& process() { return *process_; }

private:
    std::unique_ptr<ChildProcess> process_;
    std::string baseAddress_;
    std::filesystem::path caFile_;
};

// nginx with TLS serving a folder, run as the current user with every path
// it writes inside `workDir`, on a free loopback port.
class NginxServer {
public:
    // The nginx binary, or nullopt when it is not installed.
    static std::optional<std::filesystem::path> Binary();

    NginxServer(const std::filesystem::path& binary, const std::filesystem::path& root,
                const devserver::CertificateFiles& certificates, const std::filesystem::path& workDir);

    std::string baseAddress() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    void WriteConfig(const std::filesystem::path& root, const devserver::CertificateFiles& certificates) const;

    std::filesystem::path workDir_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

// Asks the OS for a loopback port that is free now.
int FreeLoopbackPort();
// True once something accepts connections on 127.0.0.1:port.
bool Accepts(int port);

// `curl` with the given arguments: exit code and standard output.
int Curl(const std::vector<std::string>& args, std::string* output = nullptr);
// Fetches every relative path below `base` (with a cache stamp) into `destination`
// in one curl run, trusting `caFile`; curl's exit code.
int FetchAll(const std::string& base, const std::filesystem::path& caFile, const std::vector<std::string>& paths,
             const std::filesystem::path& destination);
// The HTTP status curl sees for `address` sent as is, trusting `caFile`.
std::string StatusOf(const std::string& address, const std::filesystem::path& caFile);

}  // namespace quarnel::integration
