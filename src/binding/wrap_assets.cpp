/*
 * Gives scripts access to atlases, particle effects and the framework's template loader. Each
 * class is described by a chain of calls on the builder that Define returns, with a lambda
 * wherever a C++ member cannot be bound directly because it is overloaded, takes a callback or
 * needs a pointer turned into a reference. Script functions come in as LuaFunctionRef, are wrapped
 * in C++ callbacks and are later called with the loaded objects. The exported functions open a
 * subsystem scope before they define anything, and the two helpers in the unnamed namespace rely
 * on their caller's scope.
 */
#include "binder/ClassBuilder.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "framework/ResourceManager.h"
#include "platform/assets/AtlasAsset.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Sprite.h"
#include "resource/NeritAtlasManager.h"
#include "resource/NeritParticleManager.h"

namespace quarnel::binding {
namespace {

using platform::GameObject;
using platform::Vector3;
using Particles = NeritParticleManager;

// The atlas asset is what scripts know as NeritAtlasManager: its lists, and
// the lookups over the delivered one. The lists change only through Add, so
// they stay paired.
void RegisterAtlasManager(Binder& binder) {
    // One script class fronts two C++ types: Add and the lists work on an AtlasAsset instance,
    // while Initialize, Get and initialized go to the static members of NeritAtlasManager and need
    // no instance.
    Define<platform::AtlasAsset>(binder, ClassKind::Class, "", "NeritAtlasManager")
        // Scripts hold engine objects by weak handle: the engine keeps a
        // script-made atlas for as long as it runs.
        .NewWith([]() -> platform::AtlasAsset* {
            // The plain pointer must be read before the move. Afterwards atlas is empty and get()
            // would return null, while the object itself lives on in whatever Keep stores.
            auto atlas = std::make_shared<platform::AtlasAsset>();
            platform::AtlasAsset* made = atlas.get();
            platform::LoadedAssets::Current().Keep(std::move(atlas));
            return made;
        })
        .Method("Add",
                [](platform::AtlasAsset& atlas, std::string atlasName, platform::Sprite* sprite) {
                    // A copy: the script's sprite may belong to an archive that closes.
                    atlas.Add(atlasName, std::make_shared<platform::Sprite>(Required(sprite, "sprite")));
                })
        .ReadOnly("atlasNames", [](platform::AtlasAsset& atlas) { return atlas.atlasNames; })
        .ReadOnly("sprites",
                  [](platform::AtlasAsset& atlas) {
                      // The vector is built anew at each read and follows the order of
                      // atlas.sprites, so position n belongs to position n of atlasNames. Its
                      // pointers own nothing, and changing the returned list leaves the atlas as
                      // it was.
                      std::vector<platform::Sprite*> sprites;
                      for (const platform::SpritePtr& sprite : atlas.sprites) sprites.push_back(sprite.get());
                      return sprites;
                  })
        .Function("Initialize", &NeritAtlasManager::Initialize)
        .Function("Get", [](std::string atlasName, std::string spriteName) {
            return NeritAtlasManager::Get(atlasName, spriteName);
        })
        .StaticReadOnly("initialized", [] { return NeritAtlasManager::initialized; });
}

void RegisterParticleManager(Binder& binder) {
    // Play and Stop are registered once per argument list, because an overloaded C++ function has
    // no single address to bind. The longest Play form takes loop as its second argument, where
    // the shorter ones take the parent.
    Define<Particles>(binder, ClassKind::ComponentClass, "", "NeritParticleManager")
        .BaseName("Component")
        .Field("particleId", &Particles::particleId)
        .StaticReadOnly("particleRoot", [] { return &Particles::particleRoot(); })
        .Function("SwitchParticle", &Particles::SwitchParticle)
        .Function("Load",
                  [](std::uint16_t id, LuaFunctionRef callback) {
                      // The script function is captured by value, so the handler does not depend
                      // on this call's parameter once the call has returned. It may be empty: the
                      // load still runs and its outcome is simply not reported.
                      Particles::Load(id, [callback](const std::string& name, platform::Object* effect) {
                          if (callback) callback.Call(name, effect);
                      });
                  })
        .Function("PreLoad", &Particles::PreLoad)
        .Function("PlayLoop", &Particles::PlayLoop)
        .Function("Play", [](std::uint16_t id, GameObject* parent) { Particles::Play(id, parent); })
        .Function("Play", [](std::uint16_t id, GameObject* parent, Vector3 position) { Particles::Play(id, parent, position); })
        .Function("Play",
                  [](std::uint16_t id, bool loop, GameObject* parent, Vector3 position, Vector3 rotation, int layer,
                     std::optional<std::string> path) { Particles::Play(id, loop, parent, position, rotation, layer, path); })
        .Function("Stop", [] { Particles::Stop(); })
        .Function("Stop", [](std::uint16_t id) { Particles::Stop(id); })
        .Function("Stop", [](std::uint16_t id, GameObject* parent) { Particles::Stop(id, parent); });
}

}  // namespace

void RegisterParticleSystemSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kEngineAndLibrary);
    using platform::ParticleSystem;
    // The plain settings are bound straight to the component's members. particleCount is worked
    // out at each read from the size of the particle list and converted to double, the number type
    // of Lua.
    Define<ParticleSystem>(binder, ClassKind::ComponentClass, "", "ParticleSystem")
        .BaseName("Component")
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Method("Restart", &ParticleSystem::Restart)
        .ReadOnly("isAlive", &ParticleSystem::isAlive)
        .ReadOnly("particleCount", [](ParticleSystem& s) { return static_cast<double>(s.particles().size()); });
}

// The framework loader: templates arrive as one array per request.
void RegisterFrameworkLoaderSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kAssetLoading);
    using Assets = std::vector<platform::Object*>;
    // Turns a script function into the loader's callback. The return type has to be spelled out
    // because one branch returns nullptr and the other a lambda. A missing function becomes a null
    // callback, so the wrapper never calls an empty reference.
    auto forScript = [](LuaFunctionRef function) -> ResourceManager::AssetsCallback {
        if (!function) return nullptr;
        return [function](const Assets& assets) { function.Call(assets); };
    };
    // The LoadTemplate lambdas capture forScript by copy, since they run when a script calls them,
    // long after this function and its locals are gone.
    Define<ResourceManager>(binder, ClassKind::ComponentClass, "Quarnel", "ResourceManager")
        .BaseName("Manager")
        .Method("Initialize",
                [](ResourceManager& m, std::string manifestName, std::function<void()> initOK) {
                    m.Initialize(manifestName, std::move(initOK));
                })
        .Method("LoadTemplate",
                [forScript](ResourceManager& m, std::string abName, std::string assetName, LuaFunctionRef func) {
                    // A single name becomes a list of one, so both LoadTemplate forms take the
                    // same path. A script that asks for "Panel" alone therefore still receives an
                    // array, not the bare object.
                    m.LoadTemplateForScript(abName, {assetName}, forScript(std::move(func)));
                })
        .Method("LoadTemplate",
                [forScript](ResourceManager& m, std::string abName, std::vector<std::string> assetNames,
                            LuaFunctionRef func) { m.LoadTemplateForScript(abName, assetNames, forScript(std::move(func))); })
        .Method("LoadBinary", [](ResourceManager&, std::string, LuaFunctionRef) {})
        .Method("UnloadArchive", [](ResourceManager& m, std::string abName, std::optional<bool> isThorough) {
            // Leaving out isThorough counts as false.
            m.UnloadArchive(abName, isThorough.value_or(false));
        });
}

void RegisterAssetSurface(Binder& binder) {
    // The object needs a name: it then lives until the end of the function and covers both calls
    // below, whereas an unnamed temporary would be gone after its own statement.
    Binder::SubsystemScope scope(binder, subsystems::kAssetLoading);
    RegisterAtlasManager(binder);
    RegisterParticleManager(binder);
}

}  // namespace quarnel::binding
