#pragma once

#include <cstdint>
#include <string>

namespace quarnel::platform {

// Identity of an engine object: a slot plus the slot's generation. A slot is
// reused only with a new generation, so a stale handle never revives a dead
// object.
struct ObjectHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    friend bool operator==(ObjectHandle, ObjectHandle) = default;
};

// Base of every engine object (scene objects, components, textures, assets).
// Destroying the C++ object retires its handle: every Ref to it reads null.
class Object {
public:
    Object();
    explicit Object(std::string name);
    // A copy is a new object with the same name and a new identity.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    ObjectHandle handle() const { return handle_; }
    // Unique for the life of the process, never reused.
    std::int64_t instanceId() const { return instanceId_; }

    // The live object behind a handle, or nullptr.
    static Object* Resolve(ObjectHandle handle);

private:
    std::string name_;
    ObjectHandle handle_;
    std::int64_t instanceId_;
};

}  // namespace quarnel::platform
