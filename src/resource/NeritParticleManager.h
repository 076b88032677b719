#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quarnel::platform {
class GameObject;
class Object;
class ObjectTemplate;
}  // namespace quarnel::platform

namespace quarnel {

// Particle effects by numeric id: loads each effect ("Particle_" and the id
// in five digits) through the asset request queue once and keeps it, spawns
// instances under a parent or the common root, ends one-shot instances after
// their own time and stops them by id, by parent or all at once. The
// component marks a spawned instance; the rest is process-wide. Main thread
// only.
class NeritParticleManager final : public platform::ComponentOf<NeritParticleManager> {
public:
    static constexpr std::string_view kTypeName = "NeritParticleManager";
    using LoadCallback = std::function<void(const std::string& assetName, platform::Object* effect)>;

    std::uint16_t particleId = 0;

    // Id -> the loaded effect; entries stay for the process.
    static inline std::map<std::uint16_t, platform::Ref<platform::ObjectTemplate>> particleCache;
    // Id -> live instances, in spawn order.
    static inline std::map<std::uint16_t, std::vector<platform::Ref<NeritParticleManager>>> particleTable;
    static inline platform::Ref<platform::GameObject> m_ParticleRoot;
    static inline bool enableParticle = true;

    static std::string AssetNameOf(std::uint16_t particleId);

    // The effect to `callback`: now when it is cached, otherwise once the queue delivers it.
    static void Load(std::uint16_t particleId, LoadCallback callback);
    static void PreLoad(std::uint16_t particleId);

    // Spawns an instance: now when the effect is cached, otherwise once it is
    // delivered. `layer` and `path` are accepted and not used.
    static void Play(std::uint16_t particleId, bool loop, platform::GameObject* parent, platform::Vector3 position,
                     platform::Vector3 rotation, int layer, const std::optional<std::string>& path);
    static void Play(std::uint16_t particleId, platform::GameObject* parent, platform::Vector3 position = {});
    static void PlayLoop(std::uint16_t particleId, platform::GameObject* parent);

    static void Stop();
    // The instances of that id under `parent`, or all of that id without one.
    static void Stop(std::uint16_t particleId, platform::GameObject* parent = nullptr);
    // Off also stops every instance; Play does nothing while off.
    static void SwitchParticle(bool enable);

    // Made on first use, named after the class.
    static platform::GameObject& particleRoot();

    void OnDestroy() override;

private:
    struct SpawnArgs {
        std::uint16_t particleId = 0;
        bool loop = false;
        // Absent (or gone by delivery): the common root.
        platform::Ref<platform::GameObject> parent;
        platform::Vector3 position;
        platform::Vector3 rotation;
    };

    static platform::ObjectTemplate* Cached(std::uint16_t particleId);
    static platform::ObjectTemplate* Cache(std::uint16_t particleId, platform::Object* asset);
    static void ParticleLoadCallback(const std::string& assetName, platform::Object* asset, const SpawnArgs& args);
    // The longest start delay + duration over the instance's particle systems, inactive ones included.
    static float LifetimeOf(const platform::GameObject& instance);
};

}  // namespace quarnel
