#pragma once

#include "binder/ScriptValue.h"

#include <cstdint>
#include <vector>

namespace quarnel::binding {

// A host list of script values (the language library's List and Array).
// Every change counts up `version`, so an enumeration notices a change made
// while it runs. Indexes are zero-based, as scripts written against the
// language library expect.
class ScriptList {
public:
    ScriptList() = default;
    explicit ScriptList(std::vector<ScriptValue> items) : items_(std::move(items)) {}
    virtual ~ScriptList() = default;

    std::size_t Count() const { return items_.size(); }
    // Each throws ArgumentError for an index outside 0..Count-1.
    const ScriptValue& At(int index) const;
    void Set(int index, ScriptValue value);
    // Each throws StateError on a fixed-size list.
    void Add(ScriptValue value);
    void Insert(int index, ScriptValue value);
    void RemoveAt(int index);
    void Clear();

    const std::vector<ScriptValue>& items() const { return items_; }
    std::uint64_t version() const { return version_; }

protected:
    virtual bool fixedSize() const { return false; }

private:
    std::size_t Checked(int index, std::size_t limit) const;
    void Resizing() const;

    std::vector<ScriptValue> items_;
    std::uint64_t version_ = 0;
};

class ScriptGenericList final : public ScriptList {
public:
    using ScriptList::ScriptList;
};

// Fixed length: elements can be set, not added or removed.
class ScriptArray final : public ScriptList {
public:
    using ScriptList::ScriptList;

protected:
    bool fixedSize() const override { return true; }
};

}  // namespace quarnel::binding
