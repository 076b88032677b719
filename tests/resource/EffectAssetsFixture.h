#pragma once

#include "platform/PngBytes.h"
#include "platform/particles/ParticleComponents.h"
#include "resource/AssetQueueFixture.h"
#include "resource/NeritAtlasManager.h"
#include "resource/NeritParticleManager.h"

#include <string>

namespace quarnel::testing {

// A 2x1 picture: red, then green.
inline const std::uint8_t kRedGreen[] = {255, 0, 0, 255, 0, 255, 0, 255};

// One system that waits 0.5 s and emits for 2 s.
inline const std::string kDelayedSpark = R"({"name": "spark", "children": [
    {"name": "core", "components": [{"type": "ParticleSystem", "startDelay": 0.5, "duration": 2, "emissionRate": 10}]},
    {"name": "shorter", "active": false, "components": [{"type": "ParticleSystem", "startDelay": 0, "duration": 1}]}]})";

// The queue's fixture plus archive "atlas" (the "Atlas" asset and its
// picture) and archive "fx" with effects 7 and 8, both in the store and
// listed; the managers' process-wide state starts afresh.
class EffectAssetsFixture : public AssetQueueFixture {
protected:
    using Atlas = NeritAtlasManager;
    using Particles = NeritParticleManager;

    void SetUp() override {
        AssetQueueFixture::SetUp();
        platform::RegisterParticleComponents();
        PublishAtlas(R"({"atlases": [
            {"name": "Common", "texture": "art/pair.png", "sprites": [
                {"name": "ok", "rect": [0, 0, 1, 1]}, {"name": "ok", "rect": [1, 0, 1, 1]}, {"name": "wide", "rect": [0, 0, 2, 1]}]},
            {"name": "Icons", "texture": "art/pair.png", "sprites": [{"name": "ok", "rect": [1, 0, 1, 1]}]}]})");
        Publish("fx",
                {{"fx/Particle_00007.particle", BytesOf(kDelayedSpark)},
                 {"fx/Particle_00008.particle",
                  BytesOf(R"({"name": "loop", "components": [{"type": "ParticleSystem", "loop": true}]})")}},
                {});
        R& manager = R::instance();
        manager.assets["Atlas"] = List("atlas");
        manager.assets["Particle_00007"] = List("fx");
        manager.assets["Particle_00008"] = List("fx");
        Atlas::initialized = false;
        Atlas::instance = nullptr;
        Atlas::spriteTable.clear();
        Particles::particleCache.clear();
        Particles::particleTable.clear();
        Particles::m_ParticleRoot = nullptr;
        Particles::enableParticle = true;
        log.Clear();
    }

    void PublishAtlas(const std::string& description) {
        Publish("atlas",
                {{"ui/Atlas.atlas", BytesOf(description)}, {"art/pair.png", platform::testing::PngBytes(2, 1, 4, kRedGreen)}},
                {});
    }

    // Frames of a quarter second each: game time adds up exactly.
    void QuarterSeconds(int count) {
        for (int i = 0; i < count; ++i) engine->Step(0.25f);
    }

    std::size_t Live(std::uint16_t id) const {
        auto found = Particles::particleTable.find(id);
        return found == Particles::particleTable.end() ? 0 : found->second.size();
    }

    // Scene objects of that effect's name, wherever they are.
    std::size_t InScene(const std::string& name) const {
        std::size_t count = 0;
        engine->scene().ForEachObject([&](platform::GameObject& object) { count += object.name() == name ? 1 : 0; });
        return count;
    }
};

}  // namespace quarnel::testing
