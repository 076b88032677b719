/*
 * Guards a vector of script values: Checked turns an int index into a position or throws, Resizing
 * refuses a change of length on a fixed-size list, and each change made raises the version. Both
 * checks run before the vector is touched, so a refused call leaves the items and the version as
 * they were.
 */
#include "binding/ScriptList.h"

#include "platform/core/Error.h"

#include <string>

namespace quarnel::binding {

std::size_t ScriptList::Checked(int index, std::size_t limit) const {
    if (index < 0 || static_cast<std::size_t>(index) >= limit) {
        throw platform::ArgumentError("index " + std::to_string(index) + " is out of range (count " +
                                      std::to_string(items_.size()) + ")");
    }
    return static_cast<std::size_t>(index);
}

void ScriptList::Resizing() const {
    if (fixedSize()) throw platform::StateError("an array has a fixed length");
}

const ScriptValue& ScriptList::At(int index) const { return items_[Checked(index, items_.size())]; }

void ScriptList::Set(int index, ScriptValue value) {
    items_[Checked(index, items_.size())] = std::move(value);
    ++version_;
}

void ScriptList::Add(ScriptValue value) {
    Resizing();
    items_.push_back(std::move(value));
    ++version_;
}

void ScriptList::Insert(int index, ScriptValue value) {
    Resizing();
    // The limit is one past the last item, so a list of three accepts 0 to 3, and 3 appends.
    const std::size_t at = Checked(index, items_.size() + 1);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(value));
    ++version_;
}

void ScriptList::RemoveAt(int index) {
    Resizing();
    const std::size_t at = Checked(index, items_.size());
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    ++version_;
}

void ScriptList::Clear() {
    Resizing();
    items_.clear();
    ++version_;
}

}  // namespace quarnel::binding
