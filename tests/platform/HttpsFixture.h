#pragma once

#include "devserver/StaticFileServer.h"
#include "platform/web/WebSettings.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace quarnel::platform::testing {

// A real HTTPS file server on 127.0.0.1 serving `root`, with a CA generated in
// `certDir`, and web settings that trust that CA for as long as it lives.
class LocalHttpsServer {
public:
    LocalHttpsServer(const std::filesystem::path& root, const std::filesystem::path& certDir)
        : server_(root, devserver::LocalCertificates::Ensure(certDir)) {
        server_.Start();
        WebSettings settings;
        settings.caFile = server_.certificates().caCertificate;
        settings.requestTimeoutSeconds = 5;
        settings.connectTimeoutSeconds = 5;
        WebSettings::SetCurrent(settings);
    }
    ~LocalHttpsServer() {
        server_.Stop();
        WebSettings::SetCurrent({});
    }
    LocalHttpsServer(const LocalHttpsServer&) = delete;
    LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

    devserver::StaticFileServer& server() { return server_; }

private:
    devserver::StaticFileServer server_;
};

// A port on loopback that nothing listens on: bound, then closed.
inline int ClosedLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A LocalHttpsServer serving a fresh folder, for tests of the web layer.
class HttpsFixture : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::filesystem::path root;
    devserver::StaticFileServer* server = nullptr;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("quarnel-https-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        root = dir / "root";
        std::filesystem::create_directories(root);
        https_ = std::make_unique<LocalHttpsServer>(root, dir / "certs");
        server = &https_->server();
    }

    void TearDown() override {
        https_.reset();
        std::filesystem::remove_all(dir);
    }

    void WriteFile(const std::string& relative, const std::string& bytes) {
        std::filesystem::path file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    std::string Address(const std::string& path) const { return server->baseAddress() + path; }

private:
    std::unique_ptr<LocalHttpsServer> https_;
};

}  // namespace quarnel::platform::testing
