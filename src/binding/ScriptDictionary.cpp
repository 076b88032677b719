/*
 * Keeps the entries in a vector in insertion order, with a hash index from each key to its
 * position there; the two must change together. Script values become keys through KeyOf and turn
 * back through ValueOf. Set, Remove and Clear raise the version, and Add does so through Set.
 */
#include "binding/ScriptDictionary.h"

#include "platform/core/Error.h"

#include <cmath>

namespace quarnel::binding {

ScriptDictionary::Key ScriptDictionary::KeyOf(const ScriptValue& value) {
    if (value.isBoolean()) return value.boolean();
    if (value.isString()) return value.string();
    if (value.isNumber()) {
        const double n = value.number();
        // NaN is not equal to itself, so an entry stored under it could not be found again.
        if (std::isnan(n)) throw platform::ArgumentError("a dictionary key cannot be NaN");
        return n == 0 ? 0.0 : n;  // -0 and 0 are one key
    }
    throw platform::ArgumentError("a dictionary key is a number, a string or a boolean");
}

ScriptValue ScriptDictionary::ValueOf(const Key& key) {
    return std::visit([](const auto& k) { return ScriptValue(k); }, key);
}

const ScriptValue* ScriptDictionary::Find(const Key& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void ScriptDictionary::Set(const Key& key, ScriptValue value) {
    if (auto it = index_.find(key); it != index_.end()) {
        entries_[it->second].second = std::move(value);
    } else {
        // The new entry's position is the size before the append, so the index is filled first.
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
    }
    ++version_;
}

void ScriptDictionary::Add(const Key& key, ScriptValue value) {
    if (ContainsKey(key)) throw platform::ArgumentError("an item with the same key has already been added");
    Set(key, std::move(value));
}

bool ScriptDictionary::Remove(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    // Entries behind the removed one have moved down: with a, b, c at 0, 1, 2, removing a leaves b
    // at 0 and c at 1. Removal therefore takes time linear in the count.
    for (auto& [k, position] : index_) {
        if (position > at) --position;
    }
    ++version_;
    return true;
}

void ScriptDictionary::Clear() {
    entries_.clear();
    index_.clear();
    ++version_;
}

}  // namespace quarnel::binding
