#pragma once

#include "pack/LZ4ChunkStreamWriter.h"
#include "platform/PngBytes.h"
#include "publish/AssetArchiveWriter.h"
#include "resource/NeritResourceManager.h"
#include "resource/SilentServer.h"
#include "resource/UpdateServerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <vector>

namespace quarnel::testing {

namespace fs = std::filesystem;

// A 1x2 picture: red on top, blue at the bottom.
inline const std::uint8_t kRedOverBlue[] = {255, 0, 0, 255, 0, 0, 255, 255};

// What one request's callback received, and in which frame.
struct Delivery {
    std::string name;
    platform::Ref<platform::Object> asset;
    int tag = 0;
    std::uint64_t frame = 0;
};

// The resource manager on a real engine with the archives "ui" (a texture, a
// prefab and a text; needs "common"), "common" and "sound" in the store, as
// the publisher writes them, and requests that record what they receive.
class AssetQueueFixture : public UpdateServerFixture {
protected:
    using R = NeritResourceManager;

    std::vector<Delivery> deliveries;
    std::unique_ptr<SilentServer> silent;

    void SetUp() override {
        UpdateServerFixture::SetUp();
        R& manager = R::instance();
        manager.bundleContainer.emplace();
        // "ui" needs "common"; "sound" stands alone.
        Publish("common", {{"fonts/title.txt", BytesOf("font data")}}, {});
        Publish("ui",
                {{"ui/logo.png", platform::testing::PngBytes(1, 2, 4, kRedOverBlue)},
                 {"prefabs/hero.prefab.json", BytesOf(R"({"name": "hero"})")},
                 {"tables/items.txt", BytesOf("1,sword")}},
                {"common"});
        PublishSound();
        manager.assets = {{"title", List("common")}, {"logo", List("ui")},     {"hero.prefab", List("ui")},
                          {"items", List("ui")},     {"gone", List("ui")},     {"click", List("sound")},
                          {"tap", List("sound")}};
        log.Clear();
    }

    // The archive in the store as the publisher writes it, and its list entry.
    void Publish(const std::string& name, const std::vector<std::pair<std::string, pack::Bytes>>& files,
                 std::vector<std::string> dependencies) {
        std::vector<publish::SourceFile> sources;
        std::vector<std::string> paths;
        for (const auto& [path, bytes] : files) {
            const fs::path file = dir / "source" / name / path;
            WriteBytes(file, bytes);
            sources.push_back({path, file});
            paths.push_back(path);
        }
        WriteBytes(data / (name + ".bndl"), publish::AssetArchiveWriter::Write(sources));
        R::instance().bundleContainer->bundles[name] = BundleInfo(name, "archives/" + name, 0, 0, false, paths, dependencies);
    }

    void PublishSound() {
        Publish("sound", {{"click.txt", BytesOf("click")}, {"tap.txt", BytesOf("tap")}}, {});
    }

    const BundleInfo& List(const std::string& name) const { return R::instance().bundleContainer->bundles.at(name); }

    // Moves the store's copy of an archive to the file server, packed as it serves archives.
    void MoveToServer(const std::string& name) {
        const fs::path stored = data / (name + ".bndl");
        WriteBytes(root / "q/rv1/Android/Resources" / (name + ".bndl"),
                            pack::LZ4ChunkStreamWriter::Encode(ReadBytes(stored)));
        fs::remove(stored);
    }

    // Archive "slow" (asset "stall") is on neither the store nor a server that
    // answers: its request stays pending until the transfer times out.
    void StallServedArchives() {
        silent = std::make_unique<SilentServer>();
        Configure(silent->baseAddress() + "q/", 1.5);
        R::instance().bundleContainer->bundles["slow"] = BundleInfo("slow", "archives/slow", 0, 0, false, {{"stall.txt"}}, {});
        R::instance().assets["stall"] = List("slow");
    }

    NeritResourceLoadCallback Record(int tag) {
        return [this, tag](const std::string& name, platform::Object* asset, const std::any& args) {
            EXPECT_EQ(std::any_cast<int>(args), tag * 10) << "the request's arguments come back unchanged";
            deliveries.push_back({name, asset, tag, engine->frameCount()});
        };
    }

    void Request(const std::string& name, const std::string& lock, int tag) { R::Load(name, lock, Record(tag), tag * 10); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step(0.016f);
    }

    bool Idle() const { return R::instance().assetRequests.empty(); }

    std::size_t Opens(const std::string& archive) const {
        std::size_t opens = 0;
        for (const auto& line : log.Lines()) {
            if (line.text.find("\" From ") != std::string::npos && line.text.find(archive + ".bndl") != std::string::npos) ++opens;
        }
        return opens;
    }

    std::size_t ServerRequests(const std::string& file) const {
        std::size_t count = 0;
        for (const auto& request : server->requests()) count += request.path.ends_with("/" + file) ? 1 : 0;
        return count;
    }

    platform::Object* Delivered(const std::string& name) const {
        auto found = std::find_if(deliveries.begin(), deliveries.end(), [&](const Delivery& d) { return d.name == name; });
        return found == deliveries.end() ? nullptr : found->asset.get();
    }

    std::vector<int> Tags() const {
        std::vector<int> tags;
        for (const Delivery& d : deliveries) tags.push_back(d.tag);
        return tags;
    }
};

}  // namespace quarnel::testing
