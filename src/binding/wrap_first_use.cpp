#include "binder/ClassBuilder.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"

namespace quarnel::binding {
namespace {

constexpr const char* kNoScene3D =
    "The host draws canvases only: no meshes, physics or skeletal animation. The type is known so that scripts "
    "can name it; no scene object ever holds one.";

// The engine types registered only when a script first names one: no
// instance ever exists, so each is its name, its base and the note above.
constexpr std::pair<const char*, const char*> kFirstUseTypes[] = {
    {"MeshRenderer", "Renderer"},     {"Collider", "Component"},        {"BoxCollider", "Collider"},
    {"SphereCollider", "Collider"},   {"CapsuleCollider", "Collider"},  {"MeshCollider", "Collider"},
    {"CharacterController", "Collider"}, {"Rigidbody", "Component"},   {"Animation", "Behaviour"},
    {"AnimationClip", "Object"},      {"AnimationState", "Object"},     {"RenderTexture", "Texture"},
};

}  // namespace

void RegisterFirstUseEngineTypes(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kEngineAndLibrary);
    for (const auto& [name, base] : kFirstUseTypes) {
        const ClassKind kind = std::string_view(base) == "Object" || std::string_view(base) == "Texture"
                                   ? ClassKind::Class
                                   : ClassKind::ComponentClass;
        DefineClassName(binder, kind, "", name, base).note = kNoScene3D;
    }
    DefineEnum(binder, "", "BlendWeights", {{"OneBone", 1}, {"TwoBones", 2}, {"FourBones", 4}});
}

}  // namespace quarnel::binding
