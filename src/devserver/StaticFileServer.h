#pragma once

#include "devserver/LocalCertificates.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
}

namespace quarnel::devserver {

class ConnectionDeadlines;

// What one connection may take from the server, so that slow or idle clients
// cannot hold back the others.
struct ConnectionLimits {
    static constexpr std::chrono::milliseconds kHeaderTime{10'000};
    static constexpr std::chrono::seconds kIdleTime{5};
    static constexpr std::size_t kMaxConnections = 256;

    // From the start of the TLS handshake to the end of the request head.
    std::chrono::milliseconds headerTime = kHeaderTime;
    // A kept-alive connection's wait for its next request (whose head then
    // has headerTime more).
    std::chrono::seconds idleTime = kIdleTime;
    // Connections served at once, a thread each; more wait their turn.
    std::size_t maxConnections = kMaxConnections;
};

// An HTTPS server for one folder, for development and tests on loopback:
// ignores the query string (the cache stamp), answers 404 for missing files,
// never serves outside the root, and records every request. A Range header
// naming one satisfiable range gets 206 with that part; one past the end
// gets 416; several get the whole file with 200.
class StaticFileServer {
public:
    struct Request {
        std::string method;
        std::string path;
        int status = 0;
        std::size_t bytes = 0;
    };

    StaticFileServer(std::filesystem::path root, CertificateFiles certificates, ConnectionLimits limits = {});
    ~StaticFileServer();
    StaticFileServer(const StaticFileServer&) = delete;
    StaticFileServer& operator=(const StaticFileServer&) = delete;

    // Binds (port 0: one the OS picks) and serves on a thread of its own.
    // Throws NetError when the address cannot be bound.
    void Start(const std::string& host = "127.0.0.1", int port = 0);
    void Stop();

    int port() const { return port_; }
    // "https://127.0.0.1:PORT/"
    std::string baseAddress() const;
    const CertificateFiles& certificates() const { return certificates_; }

    std::vector<Request> requests() const;
    void ClearRequests();
    // Requests for this path get this status and no body (tests).
    void OverrideStatus(const std::string& path, int status);
    void ClearOverrides();
    // Called with each finished request (the tool prints them).
    void SetRequestListener(std::function<void(const Request&)> listener) { listener_ = std::move(listener); }

private:
    void Record(Request request);

    std::filesystem::path root_;
    CertificateFiles certificates_;
    ConnectionLimits limits_;
    std::unique_ptr<ConnectionDeadlines> deadlines_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    std::string host_;
    int port_ = 0;
    int listenSocket_ = -1;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::map<std::string, int> overrides_;
    std::function<void(const Request&)> listener_;
};

}  // namespace quarnel::devserver
