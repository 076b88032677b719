#pragma once

#include <string>
#include <string_view>

namespace quarnel::platform {

// How far textures whose sides are not powers of two are supported.
enum class NPOTSupport { None = 0, Restricted = 1, Full = 2 };

enum class DeviceType { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };

std::string_view ToString(NPOTSupport support);
std::string_view ToString(DeviceType type);

// What the device-information service knows about the machine. Sizes are in
// megabytes; unknown texts are empty and unknown numbers 0.
struct DeviceFacts {
    std::string deviceModel;
    std::string deviceName;
    DeviceType deviceType = DeviceType::Unknown;
    std::string deviceUniqueIdentifier;
    int graphicsDeviceID = 0;
    std::string graphicsDeviceName;
    std::string graphicsDeviceVendor;
    int graphicsDeviceVendorID = 0;
    std::string graphicsDeviceVersion;
    int graphicsMemorySize = 0;
    int graphicsShaderLevel = 0;
    int maxTextureSize = 0;
    NPOTSupport npotSupport = NPOTSupport::None;
    std::string operatingSystem;
    int processorCount = 0;
    std::string processorType;
    int supportedRenderTargetCount = 0;
    bool supports3DTextures = false;
    bool supportsAccelerometer = false;
    bool supportsComputeShaders = false;
    bool supportsImageEffects = false;
    bool supportsInstancing = false;
    bool supportsLocationService = false;
    bool supportsRenderToCubemap = false;
    bool supportsShadows = false;
    bool supportsSparseTextures = false;
    int systemMemorySize = 0;
};

}  // namespace quarnel::platform
