#pragma once

#include "platform/device/DeviceFacts.h"

namespace quarnel::platform {

// Reads the facts of the machine this process runs on: memory and processors
// from sysconf and /proc, the machine's names from the kernel, and the
// graphics facts of the presenter (SDL's software renderer, which draws into
// system memory).
class DeviceProbe {
public:
    static DeviceFacts Detect();
};

}  // namespace quarnel::platform
