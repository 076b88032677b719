#pragma once

#include "binder/ScriptValue.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace quarnel::binding {

// A host dictionary from plain script values (numbers, strings, booleans)
// to script values, enumerated in insertion order. Every change counts up
// `version`, so an enumeration notices a change made while it runs.
class ScriptDictionary {
public:
    using Key = std::variant<bool, double, std::string>;
    using Entry = std::pair<Key, ScriptValue>;

    // Throws ArgumentError for nil, NaN, tables, functions and host objects.
    static Key KeyOf(const ScriptValue& value);
    static ScriptValue ValueOf(const Key& key);

    std::size_t Count() const { return entries_.size(); }
    bool ContainsKey(const Key& key) const { return index_.count(key) != 0; }
    // nullptr when absent.
    const ScriptValue* Find(const Key& key) const;
    // Adds or replaces.
    void Set(const Key& key, ScriptValue value);
    // Throws ArgumentError when the key is present.
    void Add(const Key& key, ScriptValue value);
    bool Remove(const Key& key);
    void Clear();

    const std::vector<Entry>& entries() const { return entries_; }
    std::uint64_t version() const { return version_; }

private:
    std::vector<Entry> entries_;
    std::unordered_map<Key, std::size_t> index_;
    std::uint64_t version_ = 0;
};

}  // namespace quarnel::binding
