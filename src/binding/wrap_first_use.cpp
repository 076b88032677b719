#include "binder/ClassBuilder.h"
#include "binding/Surface.h"

namespace quarnel::binding {

// Engine types the platform has no facility for, named so that scripts and
// the reference see them; registered on first use (see Binder::StageFirstUse).
void RegisterFirstUseEngineTypes(Binder& binder) {
    struct Named {
        const char* name;
        ClassKind kind;
        const char* base;
    };
    static constexpr Named kNames[] = {
        {"MeshRenderer", ClassKind::ComponentClass, "Renderer"},
        {"BoxCollider", ClassKind::ComponentClass, "Collider"},
        {"SphereCollider", ClassKind::ComponentClass, "Collider"},
        {"CapsuleCollider", ClassKind::ComponentClass, "Collider"},
        {"MeshCollider", ClassKind::ComponentClass, "Collider"},
        {"CharacterController", ClassKind::ComponentClass, "Collider"},
        {"Animation", ClassKind::ComponentClass, "Behaviour"},
        {"AnimationClip", ClassKind::Class, "Object"},
        {"AnimationState", ClassKind::Class, ""},
        {"RenderTexture", ClassKind::Class, "Texture"},
        {"Rigidbody", ClassKind::ComponentClass, "Component"},
    };
    for (const Named& named : kNames) DefineClassName(binder, named.kind, "", named.name, named.base);
    DefineEnum(binder, "", "BlendWeights", {{"OneBone", 1}, {"TwoBones", 2}, {"FourBones", 4}});
}

}  // namespace quarnel::binding
