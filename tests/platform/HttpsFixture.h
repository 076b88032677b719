#pragma once

#include "devserver/StaticFileServer.h"
#include "platform/web/WebSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace quarnel::platform::testing {

// A real HTTPS file server on 127.0.0.1 with a freshly generated CA, and web
// settings that trust that CA.
class HttpsFixture : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::filesystem::path root;
    std::unique_ptr<devserver::StaticFileServer> server;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("quarnel-https-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        root = dir / "root";
        std::filesystem::create_directories(root);
        server = std::make_unique<devserver::StaticFileServer>(root, devserver::LocalCertificates::Ensure(dir / "certs"));
        server->Start();
        WebSettings settings;
        settings.caFile = server->certificates().caCertificate;
        settings.requestTimeoutSeconds = 5;
        settings.connectTimeoutSeconds = 5;
        WebSettings::SetCurrent(settings);
    }

    void TearDown() override {
        server->Stop();
        WebSettings::SetCurrent({});
        std::filesystem::remove_all(dir);
    }

    void WriteFile(const std::string& relative, const std::string& bytes) {
        std::filesystem::path file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    std::string Address(const std::string& path) const { return server->baseAddress() + path; }
};

}  // namespace quarnel::platform::testing
