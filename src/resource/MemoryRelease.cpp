/*
 * Keeps one process-wide callback in a function-local static, which is ready at its first use,
 * whatever the order of static initialisation.
 */
#include "resource/MemoryRelease.h"

#include <utility>

namespace quarnel {
namespace {
std::function<void()>& Release() {
    static std::function<void()> release;
    return release;
}
}  // namespace

void MemoryRelease::Set(std::function<void()> release) { Release() = std::move(release); }

void MemoryRelease::Run() {
    if (Release()) Release()();
}

}  // namespace quarnel
