#pragma once

#include "platform/device/SystemInfo.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RawImage.h"
#include "resource/ImageArchiveWriter.h"
#include "resource/ResourceTestSupport.h"
#include "resource/TextureManager.h"

#include <memory>
#include <string>
#include <vector>

namespace quarnel::testing {

// The legacy image store over a fresh local store, on an engine whose clock
// the test moves, on a device of a chosen graphics memory.
class ImageStoreFixture : public ResourceDirTest {
protected:
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    std::unique_ptr<platform::Engine> engine;
    platform::LogCapture log;

    void SetUp() override {
        ResourceDirTest::SetUp();
        fs::create_directories(dir / "readonly" / "Resources");
        fs::create_directories(dir / "data");
        engine = std::make_unique<platform::Engine>(clock);
        platform::Application::Configure(dir / "readonly", dir / "data");
        UseGraphicsMemory(256);
        TextureManager::Reset();
    }
    void TearDown() override {
        TextureManager::Reset();
        engine.reset();
        ResourceDirTest::TearDown();
    }

    static void UseGraphicsMemory(int megabytes) {
        platform::DeviceFacts facts;
        facts.graphicsMemorySize = megabytes;
        platform::SystemInfo::SetCurrent(facts);
    }

    // An archive of `records` in the store folder of its kind (ETCJmg, ETCPmg).
    void WriteArchive(const std::string& folder, const std::string& file,
                      const std::vector<ImageArchiveWriter::Record>& records) const {
        WriteBytes(dir / "data" / folder / file, ImageArchiveWriter::Write(records));
    }
    void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) const {
        fs::create_directories(path.parent_path());
        WriteText(path, std::string(bytes.begin(), bytes.end()));
    }

    // A record of `width` x `height` pixels, every byte `fill`.
    static ImageArchiveWriter::Record Record(const std::string& fileName, platform::TextureFormat format, int width,
                                             int height, std::uint8_t fill = 0x5A) {
        const std::size_t bytes = *platform::BytesPerPixel(format) * static_cast<std::size_t>(width * height);
        return {fileName, static_cast<int>(format), width, height, std::vector<std::uint8_t>(bytes, fill)};
    }

    platform::RawImage& Widget(const std::string& name) {
        return *engine->scene().CreateObject(name).AddComponent<platform::RawImage>();
    }
};

}  // namespace quarnel::testing
