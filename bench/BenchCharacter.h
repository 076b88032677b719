/*
 * Generates nine random but repeatable layer pictures, packs them into one archive on disk and has
 * RolePicManager index it, so a benchmark can time reading and combining them. TheCharacter builds
 * this fixture on its first call, and each Compose then fetches the layers by part and picture id
 * and merges them. RolePicManager is used through static calls, so its state is shared by the
 * whole process: the folder has to be set before Init, and the fixture has to stay alive while
 * pictures are read.
 */
#pragma once

// A character of nine layer pictures, 60 animations x 8 frames each, written
// to a role picture archive in a temporary folder and indexed for the run.
#include "platform/core/Log.h"
#include "sprite/JmxaWriter.h"
#include "sprite/RolePicManager.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace quarnel::bench {

using namespace quarnel::sprite;

constexpr int ANIMATIONS = 60;
constexpr int FRAMES = 8;
constexpr int CANVAS_W = 64, CANVAS_H = 96;

struct LayerSpec {
    ERolePart part;
    std::uint16_t picId;
    int blockW, blockH;
    // Lowest colour index the layer draws with; its pixels span sixteen values, so the cape at 224
    // uses 224 to 239.
    std::uint8_t firstValue;
};

// Clothes appears twice, so a layer is identified by its part and picture id together, not by the
// part alone.
const LayerSpec LAYERS[] = {
    {ERolePart::Body, 1, 40, 80, 48},   {ERolePart::Hair, 2, 30, 24, 32},    {ERolePart::Helm, 3, 32, 20, 16},
    {ERolePart::Wrist, 4, 36, 10, 192}, {ERolePart::Boots, 5, 30, 14, 144},  {ERolePart::Clothes, 6, 40, 50, 64},
    {ERolePart::Clothes, 7, 44, 40, 80}, {ERolePart::Weapon, 8, 56, 60, 160}, {ERolePart::Cape, 9, 48, 64, 224},
};

inline Jmp MakeLayer(const LayerSpec& spec, std::mt19937& random) {
    Jmp jmp;
    jmp.rolePart = spec.part;
    jmp.colorTable.resize(256);
    jmp.bmps.emplace(80);
    for (int a = 0; a < ANIMATIONS; ++a) {
        AnimationFrames& frames = (*jmp.bmps)[static_cast<std::size_t>(a)].emplace();
        for (int f = 0; f < FRAMES; ++f) {
            auto bmp = std::make_shared<Bmp>();
            bmp->width = CANVAS_W;
            bmp->height = CANVAS_H;
            bmp->dataWidth = spec.blockW;
            bmp->dataHeight = spec.blockH;
            // The + 1 lets a block touch the far edge without crossing it: a 40 wide body on the
            // 64 wide canvas gets an offset from 0 to 24.
            bmp->dataOffsetX = static_cast<std::int32_t>(random() % static_cast<unsigned>(CANVAS_W - spec.blockW + 1));
            bmp->dataOffsetY = static_cast<std::int32_t>(random() % static_cast<unsigned>(CANVAS_H - spec.blockH + 1));
            bmp->data.emplace(static_cast<std::size_t>(spec.blockW * spec.blockH));
            for (auto& v : *bmp->data) v = random() % 4 == 0 ? 0 : static_cast<std::uint8_t>(spec.firstValue + random() % 16);
            frames.push_back(std::move(bmp));
        }
    }
    return jmp;
}

class Character {
public:
    Character() {
        folder_ = std::filesystem::temp_directory_path() / ("quarnel-bench-sprite-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder_);
        std::mt19937 random(7);
        JmxaWriter writer(1);
        for (const LayerSpec& spec : LAYERS) {
            JmpBlobWriter::Blob blob = JmpBlobWriter::Write(MakeLayer(spec, random));
            blobBytes_ += blob.bytes.size();
            writer.Add(spec.part, spec.picId, std::move(blob));
        }
        std::vector<std::uint8_t> archive = writer.Build();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the archive before Init runs.
        std::ofstream(folder_ / "JMA_00001.jmxa", std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
        quarnel::platform::Log::SetConsoleEnabled(false);
        RolePicManager::SetJmaFolder(folder_);
        RolePicManager::Init();
    }
    ~Character() {
        RolePicManager::Clear();
        std::filesystem::remove_all(folder_);
    }


    // One composed character: nine pictures read and combined.
    std::size_t Compose() const {
        std::vector<JmpPtr> layers;
        for (const LayerSpec& spec : LAYERS) {
            // The picture is fetched under the part that FiledLayer returns, which need not be the
            // part in the table.
            ERolePart filed = RolePicManager::FiledLayer(spec.part, spec.picId);
            layers.push_back(RolePicManager::Get(filed, spec.picId));
        }
        JmpPtr character = Jmp::Combine(layers);
        return character ? character->bmps->size() : 0;
    }

    std::size_t blobBytes() const { return blobBytes_; }

private:
    std::filesystem::path folder_;
    std::size_t blobBytes_ = 0;
};

inline const Character& TheCharacter() {
    static Character character;
    return character;
}

}  // namespace quarnel::bench
