#pragma once

#include "devserver/StaticFileServer.h"
#include "pack/Bytes.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quarnel::testing {

// A resource manager with its error dialog on a real engine, a local store, a
// network reported reachable and a real HTTPS file server on loopback serving
// resource version "rv1".
class UpdateServerFixture : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::filesystem::path root;
    std::filesystem::path data;
    std::unique_ptr<devserver::StaticFileServer> server;
    std::unique_ptr<platform::Engine> engine;
    platform::LogCapture log;

    void SetUp() override;
    void TearDown() override;

    // (Re)configures the manager's server address and the web settings as
    // app.json would, trusting `caFile` (by default the server's CA).
    void Configure(const std::string& httpPath, double requestTimeoutSeconds = 10,
                   std::optional<std::filesystem::path> caFile = std::nullopt);
    std::string ServerPath() const { return server->baseAddress() + "q/"; }

    // Server files below "q/rv1/ResourcesPacked/".
    std::filesystem::path Packed(const std::string& path) const { return root / "q/rv1/ResourcesPacked" / path; }
    void Serve(const std::string& path, const pack::Bytes& bytes) const;
    void Serve(const std::string& path, const std::string& text) const;
    // A data-pack list path | MD5 | size of `files`, ending in a line feed,
    // with the files beside it.
    void PublishData(const std::string& list, const std::map<std::string, pack::Bytes>& files,
                     const std::string& extraLines = "") const;
    // An image-pack list path | MD5 | size | packed size, without a final line
    // feed (as the publishing tool writes it), with each file as path + ".lz4".
    void PublishImages(const std::string& list, const std::map<std::string, pack::Bytes>& files,
                       const std::string& extraLines = "") const;
    // The list line PublishImages writes for one file.
    static std::string ImageLine(const std::string& path, const pack::Bytes& bytes);

    // Runs frames until `done` holds; false when it never did.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 30);
    // Paths the file server was asked for, without the "/q/rv1/ResourcesPacked/" prefix.
    std::vector<std::string> RequestedFiles() const;
    std::string DialogText() const;
    bool DialogShown() const;
};

pack::Bytes BytesOf(const std::string& text);
// Bytes that LZ4 cannot shrink.
pack::Bytes NoiseBytes(std::size_t size, unsigned seed);
pack::Bytes ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const pack::Bytes& bytes);

}  // namespace quarnel::testing
