#pragma once

#include <string>

namespace quarnel {

// Classifies the device into LOW, MIDDLE and HIGH so that memory-hungry
// features can scale down on weak devices. Reads the platform's device facts
// (platform::SystemInfo). Main thread only.
class DeviceInfo {
public:
    enum class Level { NONE = 0, LOW = 1, MIDDLE = 2, HIGH = 3 };

    static constexpr int SCORE_1 = 1;
    static constexpr int SCORE_2 = 2;
    static constexpr int SCORE_3 = 3;
    static constexpr int SCORE_4 = 4;
    static constexpr int SCORE_5 = 5;
    static constexpr int SCORE_6 = 6;
    static constexpr int SCORE_7 = 7;
    static constexpr int SCORE_8 = 8;

    // The overall score once computed; 0 until then.
    static inline int deviceScore = 0;

    static Level GetSystemMemoryLv();
    static Level GetGraphicsMemoryLv();
    // The sum of the fourteen sub-scores, computed on first call (14 to 66).
    static int CalScore();
    // Logs "System Score : <score>" and classifies it.
    static Level GetDeviecLevel();
    static std::string GetDeviceSummary();
    // One line per device fact, 27 lines, no line break after the last.
    static std::string ShowDetail();

    static int GetGraphicsDeviceVersion();
    static int GetGraphicsMemorySize();
    static int GetGraphicsShaderLevel();
    static int GetMaxTextureSize();
    static int GetNpotSupport();
    static int GetProcessorCount();
    static int GetSupportedRenderTargetCount();
    static int GetSystemMemorySize();
    static int GetSupports3DTextures();
    static int GetSupportsComputeShaders();
    static int GetSupportsImageEffects();
    static int GetSupportsInstancing();
    static int GetSupportsRenderToCubemap();
    static int GetSupportsShadows();
};

}  // namespace quarnel
