#include "platform/core/Object.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace quarnel::platform {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Objects are created on the main thread and, for background asset loads, on
// workers; the table is small and guarded by one lock.
struct SlotTable {
    std::mutex mutex;
    std::vector<Slot> slots;
    std::vector<std::uint32_t> free;
};

// Never destroyed: objects held by other statics (the atlas manager's table,
// caches) are retired during exit, after function statics like this one
// would be gone.
SlotTable& Table() {
    static SlotTable& table = *new SlotTable;
    return table;
}

std::atomic<std::int64_t> nextInstanceId{1};

ObjectHandle Register(Object* object) {
    SlotTable& table = Table();
    std::lock_guard lock(table.mutex);
    std::uint32_t slot;
    if (!table.free.empty()) {
        slot = table.free.back();
        table.free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    table.slots[slot].object = object;
    return {slot, table.slots[slot].generation};
}

void Retire(ObjectHandle handle) {
    SlotTable& table = Table();
    std::lock_guard lock(table.mutex);
    Slot& slot = table.slots[handle.slot];
    slot.object = nullptr;
    ++slot.generation;
    table.free.push_back(handle.slot);
}

}  // namespace

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : name_(std::move(name)), handle_(Register(this)), instanceId_(nextInstanceId++) {}

Object::Object(const Object& other) : Object(other.name_) {}

Object::~Object() { Retire(handle_); }

Object* Object::Resolve(ObjectHandle handle) {
    SlotTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (handle.slot >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[handle.slot];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

}  // namespace quarnel::platform
