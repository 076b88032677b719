/*
 * Stores tasks without gaps and keeps each one's position in the record itself, so finding a task
 * needs no search.
 */
#include "runtime/CoroutineList.h"

namespace quarnel {

CoroutineList::CoroutineList() : capacity_(CAPACITY_DEFAULT_SIZE), records_(CAPACITY_DEFAULT_SIZE) {}

void CoroutineList::Add(const std::shared_ptr<CoroutineInfo>& info) {
    if (count_ == capacity_) {
        capacity_ += CAPACITY_ADD_SIZE;
        // Growing can move the array, so references from operator[] do not outlive an Add.
        records_.resize(static_cast<std::size_t>(capacity_));
    }
    records_[static_cast<std::size_t>(count_)] = info;
    info->index = count_;
    ++count_;
}

bool CoroutineList::Exist(const CoroutineInfo* info) const {
    return info && info->index >= 0 && info->index < count_ &&
           records_[static_cast<std::size_t>(info->index)].get() == info;
}

void CoroutineList::Remove(CoroutineInfo& info) {
    if (!Exist(&info)) return;
    auto slot = static_cast<std::size_t>(info.index);
    auto last = static_cast<std::size_t>(count_ - 1);
    info.index = -1;
    if (slot != last) {
        // Removing A from A, B, C puts C at index 0, so a forward loop must visit that slot again.
        records_[slot] = std::move(records_[last]);
        records_[slot]->index = static_cast<int>(slot);
    }
    records_[last].reset();
    --count_;
}

}  // namespace quarnel
