/*
 * Keeps one DeviceFacts for the whole process, set explicitly or from a profile, and probes the
 * machine only when read while empty.
 */
#include "platform/device/SystemInfo.h"

#include "platform/device/DeviceProbe.h"
#include "platform/device/DeviceProfile.h"

#include <optional>

namespace quarnel::platform {
namespace {

std::optional<DeviceFacts>& Slot() {
    static std::optional<DeviceFacts> facts;
    return facts;
}

}  // namespace

// The reference is to the shared slot, so a later SetCurrent changes what its holders read.
const DeviceFacts& SystemInfo::Current() {
    if (!Slot()) Slot() = DeviceProbe::Detect();
    return *Slot();
}

void SystemInfo::SetCurrent(DeviceFacts facts) { Slot() = std::move(facts); }

void SystemInfo::Configure(const AppConfig& config, const std::filesystem::path& readonlyDir) {
    if (auto file = config.Path("device_profile", readonlyDir)) SetCurrent(DeviceProfile::Load(*file));
}

}  // namespace quarnel::platform
