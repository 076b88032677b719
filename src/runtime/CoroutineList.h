#pragma once

#include "runtime/CoroutineInfo.h"

#include <memory>
#include <vector>

namespace quarnel {

// Registry of running tasks: an array with swap-with-last removal, so adding
// and removing take constant time. Records 0..count-1 are registered and each
// record's index is its position.
class CoroutineList {
public:
    static constexpr int CAPACITY_DEFAULT_SIZE = 128;
    static constexpr int CAPACITY_ADD_SIZE = 128;

    CoroutineList();

    void Add(const std::shared_ptr<CoroutineInfo>& info);
    // Unregisters the record if the registry holds it at its index.
    void Remove(CoroutineInfo& info);
    bool Exist(const CoroutineInfo* info) const;

    int count() const { return count_; }
    int capacity() const { return capacity_; }
    const std::shared_ptr<CoroutineInfo>& operator[](int i) const { return records_[static_cast<std::size_t>(i)]; }

private:
    int capacity_;
    std::vector<std::shared_ptr<CoroutineInfo>> records_;
    int count_ = 0;
};

}  // namespace quarnel
