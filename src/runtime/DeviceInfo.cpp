/*
 * Rates the device by adding fourteen small scores, each taken from one platform fact, and sorting
 * the sum into a level. CalScore computes the sum once and keeps it in deviceScore; GetDeviecLevel
 * logs and classifies it, and GetDeviceSummary turns the level into display text. The two memory
 * levels bypass the score and compare a single fact with their own floors. ShowDetail is separate
 * from the rating and only lists the raw facts.
 */
#include "runtime/DeviceInfo.h"

#include "platform/core/Log.h"
#include "platform/device/SystemInfo.h"

#include <initializer_list>
#include <utility>

namespace quarnel {
namespace {

using platform::DeviceFacts;
using platform::NPOTSupport;

const DeviceFacts& Facts() { return platform::SystemInfo::Current(); }

// A missing feature still earns 1 point, so each flag moves the total by only 2.
int FlagScore(bool supported) { return supported ? DeviceInfo::SCORE_3 : DeviceInfo::SCORE_1; }

// The score of the first step whose floor `value` reaches, else `below`.
int StepScore(int value, std::initializer_list<std::pair<int, int>> floorsAndScores, int below) {
    // The first match wins, so floors must be listed from highest to lowest. With 900, 500 and
    // 300, a value of 1000 stops at 900; in rising order it would stop at 300 and score too low.
    for (const auto& [floor, score] : floorsAndScores) {
        if (value >= floor) return score;
    }
    return below;
}

// Both floors are inclusive: with 1800 and 900, a value of 1800 is HIGH, 900 is MIDDLE and 899 is
// LOW. highFloor must not lie below middleFloor, because it is tested first.
DeviceInfo::Level Classify(int value, int highFloor, int middleFloor) {
    if (value >= highFloor) return DeviceInfo::Level::HIGH;
    if (value < middleFloor) return DeviceInfo::Level::LOW;
    return DeviceInfo::Level::MIDDLE;
}

const char* Flag(bool value) { return value ? "True" : "False"; }

}  // namespace

DeviceInfo::Level DeviceInfo::GetSystemMemoryLv() { return Classify(Facts().systemMemorySize, 1800, 900); }

DeviceInfo::Level DeviceInfo::GetGraphicsMemoryLv() { return Classify(Facts().graphicsMemorySize, 900, 500); }

int DeviceInfo::CalScore() {
    // Zero can mark "not computed yet" because each sub-score is at least 1, so a real sum is
    // never below 14. Later changes in the device facts do not alter a stored score.
    if (deviceScore != 0) return deviceScore;
    deviceScore = GetGraphicsDeviceVersion() + GetGraphicsMemorySize() + GetGraphicsShaderLevel() +
                  GetMaxTextureSize() + GetNpotSupport() + GetProcessorCount() + GetSystemMemorySize() +
                  GetSupportedRenderTargetCount() + GetSupports3DTextures() + GetSupportsComputeShaders() +
                  GetSupportsImageEffects() + GetSupportsInstancing() + GetSupportsRenderToCubemap() +
                  GetSupportsShadows();
    return deviceScore;
}

DeviceInfo::Level DeviceInfo::GetDeviecLevel() {
    int score = CalScore();
    platform::Log::Info("System Score : " + std::to_string(score));
    // Out of a maximum of 66, HIGH allows a loss of at most 6 points and LOW starts at a loss of
    // 17. A small maximum texture size alone costs 7, which leaves 59 and so MIDDLE.
    return Classify(score, 60, 50);
}

std::string DeviceInfo::GetDeviceSummary() {
    switch (GetDeviecLevel()) {
        case Level::LOW: return "低端設備";
        case Level::MIDDLE: return "中端設備";
        case Level::HIGH: return "高端設備";
        // Classify does not return NONE; the case completes the switch and leads to the empty
        // string below.
        case Level::NONE: break;
    }
    return {};
}

std::string DeviceInfo::ShowDetail() {
    const DeviceFacts& f = Facts();
    auto number = [](int value) { return std::to_string(value); };
    // Array order is report order. Numbers and flags are turned into text here, so the loop below
    // handles every entry alike.
    const std::pair<const char*, std::string> lines[] = {
        {"deviceModel : ", f.deviceModel},
        {"deviceName : ", f.deviceName},
        {"deviceType : ", std::string(platform::ToString(f.deviceType))},
        {"deviceUniqueIdentifier : ", f.deviceUniqueIdentifier},
        {"graphicsDeviceID : ", number(f.graphicsDeviceID)},
        {"graphicsDeviceName : ", f.graphicsDeviceName},
        {"graphicsDeviceVendor : ", f.graphicsDeviceVendor},
        {"graphicsDeviceVendorID : ", number(f.graphicsDeviceVendorID)},
        {"graphicsDeviceVersion : ", f.graphicsDeviceVersion},
        {"graphicsMemorySize 顯卡記憶體: ", number(f.graphicsMemorySize)},
        {"graphicsShaderLevel設備著色能力水平 : ", number(f.graphicsShaderLevel)},
        {"maxTextureSize 最大紋理尺寸: ", number(f.maxTextureSize)},
        {"npotSupport 支持NPOT: ", std::string(platform::ToString(f.npotSupport))},
        {"operatingSystem 作業系統: ", f.operatingSystem},
        {"processorCount 處理器數量: ", number(f.processorCount)},
        {"processorType 處理器名稱: ", f.processorType},
        {"supportedRenderTargetCount 有多少同時渲染目標: ", number(f.supportedRenderTargetCount)},
        {"supports3DTextures 3D紋理: ", Flag(f.supports3DTextures)},
        {"supportsAccelerometer 加速度計: ", Flag(f.supportsAccelerometer)},
        {"supportsComputeShaders 支持計算著色器: ", Flag(f.supportsComputeShaders)},
        {"supportsImageEffects 支持圖像效果: ", Flag(f.supportsImageEffects)},
        {"supportsInstancing GPU繪製調用實例化: ", Flag(f.supportsInstancing)},
        {"supportsLocationService 設備能夠報告它的位置: ", Flag(f.supportsLocationService)},
        {"supportsRenderToCubemap 立方體渲染紋理: ", Flag(f.supportsRenderToCubemap)},
        {"supportsShadows 陰影支持: ", Flag(f.supportsShadows)},
        {"supportsSparseTextures 稀疏紋理: ", Flag(f.supportsSparseTextures)},
        {"systemMemorySize 系統記憶體: ", number(f.systemMemorySize)},
    };
    std::string report;
    for (const auto& [label, value] : lines) {
        // The break goes in front of each line but the first, which leaves none at the end.
        if (!report.empty()) report += '\n';
        report += label;
        report += value;
    }
    return report;
}

int DeviceInfo::GetGraphicsDeviceVersion() {
    const std::string& version = Facts().graphicsDeviceVersion;
    // Searches for the text anywhere in the string, so a driver's additions around it do not
    // matter. A string with neither text scores 1.
    if (version.find("OpenGL ES 3.0") != std::string::npos) return SCORE_8;
    if (version.find("OpenGL ES 2.0") != std::string::npos) return SCORE_5;
    return SCORE_1;
}

int DeviceInfo::GetGraphicsMemorySize() {
    // For example, 700 misses 900 but reaches 500 and scores 5; anything under 300 scores 1.
    return StepScore(Facts().graphicsMemorySize, {{900, SCORE_8}, {500, SCORE_5}, {300, SCORE_3}}, SCORE_1);
}

int DeviceInfo::GetGraphicsShaderLevel() { return Facts().graphicsShaderLevel < 30 ? SCORE_1 : SCORE_3; }

// There is no middle step: 8192 and up earns 8, anything less 1. At 7 points this is the widest
// gap decided by a single comparison.
int DeviceInfo::GetMaxTextureSize() { return Facts().maxTextureSize < 8192 ? SCORE_1 : SCORE_8; }

int DeviceInfo::GetNpotSupport() {
    // Partial support earns a point of its own, unlike the plain yes-or-no features.
    switch (Facts().npotSupport) {
        case NPOTSupport::Full: return SCORE_3;
        case NPOTSupport::Restricted: return SCORE_2;
        case NPOTSupport::None: break;
    }
    return SCORE_1;
}

// Four processors are enough for the full 5 points; more add nothing.
int DeviceInfo::GetProcessorCount() { return Facts().processorCount < 4 ? SCORE_1 : SCORE_5; }

// Zero and negative counts both score as no support.
int DeviceInfo::GetSupportedRenderTargetCount() { return Facts().supportedRenderTargetCount <= 0 ? SCORE_1 : SCORE_5; }

int DeviceInfo::GetSystemMemorySize() {
    // Has more steps than graphics memory, so mid-range sizes spread out: 3000 scores 5, 1500
    // scores 3, 800 scores 2 and 799 scores 1.
    return StepScore(Facts().systemMemorySize,
                     {{8000, SCORE_8}, {4000, SCORE_6}, {2000, SCORE_5}, {1500, SCORE_3}, {800, SCORE_2}}, SCORE_1);
}

// This and the five flags below contribute between 6 and 18 points together.
int DeviceInfo::GetSupports3DTextures() { return FlagScore(Facts().supports3DTextures); }
int DeviceInfo::GetSupportsComputeShaders() { return FlagScore(Facts().supportsComputeShaders); }
int DeviceInfo::GetSupportsImageEffects() { return FlagScore(Facts().supportsImageEffects); }
int DeviceInfo::GetSupportsInstancing() { return FlagScore(Facts().supportsInstancing); }
int DeviceInfo::GetSupportsRenderToCubemap() { return FlagScore(Facts().supportsRenderToCubemap); }
int DeviceInfo::GetSupportsShadows() { return FlagScore(Facts().supportsShadows); }

}  // namespace quarnel
