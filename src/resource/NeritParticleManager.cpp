/*
 * Finds, spawns and stops particle effects by numeric id. An effect comes from the cache or else
 * from a queued load, and for Play both ways end in ParticleLoadCallback, which makes the
 * instance, marks it with a component and lists it in `particleTable`. The same component takes
 * itself off that list in OnDestroy. Stopping works from the table alone and leaves the cached
 * effects in place, so a later Play can spawn at once.
 */
#include "resource/NeritParticleManager.h"

#include "platform/assets/ObjectTemplate.h"
#include "platform/core/Error.h"
#include "platform/engine/Engine.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "resource/NeritResourceManager.h"

#include <algorithm>
#include <cstdio>

namespace quarnel {
namespace {

using platform::GameObject;
using platform::ObjectTemplate;

void PlaceLocally(GameObject& object, platform::Vector3 position, platform::Vector3 rotation) {
    platform::Transform& transform = object.transform();
    if (auto* rect = dynamic_cast<platform::RectTransform*>(&transform)) {
        rect->SetLocalPosition(position);
    } else {
        transform.localPosition = position;
    }
    transform.localScale = {1, 1, 1};
    transform.localEulerAngles = rotation;
}

void CollectSystems(const GameObject& object, float& longest) {
    for (const platform::ParticleSystem* system : object.GetComponents<platform::ParticleSystem>()) {
        // A system with delay 0.5 and duration 2 ends at 2.5; a child with 1 and 3 ends at 4, so
        // the result is 4. Without systems it stays 0.
        longest = std::max(longest, system->startDelay + system->duration);
    }
    for (const auto& child : object.children()) CollectSystems(*child, longest);
}

}  // namespace

std::string NeritParticleManager::AssetNameOf(std::uint16_t particleId) {
    char digits[8];
    // Id 42 gives "Particle_00042". The highest id, 65535, has five digits, so the buffer has room
    // for the terminator.
    std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(particleId));
    return std::string("Particle_") + digits;
}

ObjectTemplate* NeritParticleManager::Cached(std::uint16_t particleId) {
    auto found = particleCache.find(particleId);
    return found == particleCache.end() ? nullptr : found->second.get();
}

// A cache entry whose effect went with its engine is replaced.
ObjectTemplate* NeritParticleManager::Cache(std::uint16_t particleId, platform::Object* asset) {
    if (ObjectTemplate* cached = Cached(particleId)) return cached;
    auto* effect = dynamic_cast<ObjectTemplate*>(asset);
    if (effect) particleCache[particleId] = effect;
    return effect;
}

void NeritParticleManager::Load(std::uint16_t particleId, LoadCallback callback) {
    const std::string assetName = AssetNameOf(particleId);
    if (ObjectTemplate* cached = Cached(particleId)) {
        if (callback) callback(assetName, cached);
        return;
    }
    NeritResourceManager::Load(
        assetName, "",
        [particleId, callback = std::move(callback)](const std::string& name, platform::Object* asset, const std::any&) {
            ObjectTemplate* effect = Cache(particleId, asset);
            // An asset that is no effect is not cached, and the callback gets it as it came, null
            // included.
            if (callback) callback(name, effect ? effect : asset);
        },
        std::any{});
}

void NeritParticleManager::PreLoad(std::uint16_t particleId) {
    if (Cached(particleId)) return;
    NeritResourceManager::Load(
        AssetNameOf(particleId), "",
        [particleId](const std::string&, platform::Object* asset, const std::any&) { Cache(particleId, asset); },
        std::any{});
}

void NeritParticleManager::Play(std::uint16_t particleId, bool loop, GameObject* parent, platform::Vector3 position,
                                platform::Vector3 rotation, int, const std::optional<std::string>&) {
    if (!enableParticle) return;
    SpawnArgs args{particleId, loop, parent, position, rotation};
    const std::string assetName = AssetNameOf(particleId);
    if (ObjectTemplate* cached = Cached(particleId)) {
        ParticleLoadCallback(assetName, cached, args);
        return;
    }
    // The arguments travel with the request in a std::any; the cast back must name exactly
    // SpawnArgs or it throws.
    NeritResourceManager::Load(
        assetName, "",
        [](const std::string& name, platform::Object* asset, const std::any& given) {
            ParticleLoadCallback(name, asset, std::any_cast<const SpawnArgs&>(given));
        },
        std::move(args));
}

void NeritParticleManager::Play(std::uint16_t particleId, GameObject* parent, platform::Vector3 position) {
    Play(particleId, false, parent, position, {}, -1, std::nullopt);
}

void NeritParticleManager::PlayLoop(std::uint16_t particleId, GameObject* parent) {
    Play(particleId, true, parent, {}, {}, -1, std::nullopt);
}

void NeritParticleManager::ParticleLoadCallback(const std::string& assetName, platform::Object* asset,
                                                const SpawnArgs& args) {
    if (!asset) return;
    // Several plays may be queued before the first delivery; the first one fills the cache and the
    // rest get that same effect back.
    ObjectTemplate* effect = Cache(args.particleId, asset);
    if (!effect) throw platform::FormatError("\"" + assetName + "\" is not a particle effect");
    std::vector<platform::Ref<NeritParticleManager>>& live = particleTable[args.particleId];

    GameObject* parent = args.parent ? args.parent.get() : &particleRoot();
    GameObject& instance = effect->Instantiate(*parent->scene(), parent);
    auto* marker = instance.AddComponent<NeritParticleManager>();
    // OnDestroy finds the table entry by this id; left unset, the marker would look under id 0 and
    // its own entry would stay.
    marker->particleId = args.particleId;
    live.emplace_back(marker);
    instance.setName(assetName);
    PlaceLocally(instance, args.position, args.rotation);
    // One-shot instances end after their longest system; looping ones get no timer and last until
    // Stop or some other destruction.
    if (!args.loop) platform::Engine::Current()->Destroy(instance, LifetimeOf(instance));
}

float NeritParticleManager::LifetimeOf(const GameObject& instance) {
    float longest = 0;
    CollectSystems(instance, longest);
    return longest;
}

void NeritParticleManager::Stop() {
    // The inner call shortens the lists but keeps the map's entries, so this loop's iterators stay
    // valid.
    for (auto& [particleId, live] : particleTable) Stop(particleId);
}

void NeritParticleManager::Stop(std::uint16_t particleId, GameObject* parent) {
    auto found = particleTable.find(particleId);
    if (found == particleTable.end()) return;
    std::vector<platform::Ref<NeritParticleManager>>& live = found->second;
    // Runs backwards, so that erasing at `i` does not shift the entries still to be visited.
    for (std::size_t i = live.size(); i-- > 0;) {
        NeritParticleManager* instance = live[i].get();
        // Compares the direct parent only; deeper descendants stay. Empty references skip this
        // test and are dropped whatever parent was asked for.
        if (instance && parent && instance->gameObject()->parent() != parent) continue;
        if (instance) platform::Engine::Current()->Destroy(*instance->gameObject());
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void NeritParticleManager::SwitchParticle(bool enable) {
    enableParticle = enable;
    if (!enable) Stop();
}

GameObject& NeritParticleManager::particleRoot() {
    // A root whose object has gone reads as empty and is made anew in the current scene.
    if (!m_ParticleRoot) m_ParticleRoot = &platform::Engine::Current()->scene().CreateObject(std::string(kTypeName));
    return *m_ParticleRoot;
}

// Instances have no per-instance materials to release here: the engine layer
// draws particles without materials.
void NeritParticleManager::OnDestroy() {
    // Empty references are cleared along with the marker's own entry; an id without a list leaves
    // nothing to do.
    auto found = particleTable.find(particleId);
    if (found == particleTable.end()) return;
    std::erase_if(found->second, [this](const platform::Ref<NeritParticleManager>& entry) {
        return !entry || entry.get() == this;
    });
}

}  // namespace quarnel
