/*
 * Checks how device facts become a score, a level and a printed report. A test installs a
 * DeviceFacts value as the current device and then asks DeviceInfo, which keeps the computed score
 * in the static deviceScore. Because that score is cached, new facts count only after it has been
 * reset to 0; the fixture's Use does both in one call. The scoring cases mainly start from one
 * strong device and change a few facts, so the distance from 64 shows what those facts are worth.
 */
#include "platform/core/Log.h"
#include "platform/device/SystemInfo.h"
#include "runtime/DeviceInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

namespace quarnel {
namespace {

using platform::DeviceFacts;
using platform::NPOTSupport;
using Level = DeviceInfo::Level;

// The strong phone of the tiering examples: 64 points.
DeviceFacts StrongPhone() {
    DeviceFacts f;
    f.graphicsDeviceVersion = "OpenGL ES 3.0 V@415.0 (GIT@d39f783, I3e4a1f3f0a) (Date:04/12/19)";
    f.graphicsMemorySize = 1024;
    f.graphicsShaderLevel = 50;
    f.maxTextureSize = 16384;
    f.npotSupport = NPOTSupport::Full;
    f.processorCount = 8;
    f.systemMemorySize = 6000;
    f.supportedRenderTargetCount = 8;
    f.supports3DTextures = true;
    f.supportsComputeShaders = true;
    f.supportsImageEffects = true;
    f.supportsInstancing = true;
    f.supportsRenderToCubemap = true;
    f.supportsShadows = true;
    return f;
}

class DeviceInfoTest : public ::testing::Test {
protected:
    void SetUp() override { Use(StrongPhone()); }
    // The score is static and would otherwise carry over into tests that run later in the same
    // process.
    void TearDown() override { DeviceInfo::deviceScore = 0; }

    static void Use(DeviceFacts facts) {
        platform::SystemInfo::SetCurrent(std::move(facts));
        DeviceInfo::deviceScore = 0;
    }
    // Changes a copy of the strong device and leaves it installed with its score, so a
    // GetDeviecLevel call straight afterwards judges the same device.
    static int ScoreOf(const std::function<void(DeviceFacts&)>& change) {
        DeviceFacts facts = StrongPhone();
        change(facts);
        Use(facts);
        return DeviceInfo::CalScore();
    }
};

TEST_F(DeviceInfoTest, TheStrongPhoneScores64AndIsHigh) {
    platform::LogCapture log;
    EXPECT_EQ(DeviceInfo::CalScore(), 64);
    EXPECT_EQ(DeviceInfo::GetDeviecLevel(), Level::HIGH);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "System Score : 64"));
    EXPECT_EQ(DeviceInfo::GetDeviceSummary(), "高端設備");
}

TEST_F(DeviceInfoTest, TheVersionTestIsAPlainSubstringTest) {
    struct Case {
        const char* version;
        int score;
        Level level;
    };
    // The scores show the cost of the version text alone: 64 - 57 = 7 points lost for versions 3.1
    // and 3.2, the same as for an empty text, but only 64 - 61 = 3 for the 2.0 case. A higher
    // version number therefore does not mean a higher score.
    const Case cases[] = {
        {"OpenGL ES 3.2 V@415.0", 57, Level::MIDDLE},
        {"OpenGL ES 3.1", 57, Level::MIDDLE},
        {"OpenGL ES 2.0 build 1.9", 61, Level::HIGH},
        {"Vulkan 1.1.128", 57, Level::MIDDLE},
        {"", 57, Level::MIDDLE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScoreOf([&](DeviceFacts& f) { f.graphicsDeviceVersion = c.version; }), c.score) << c.version;
        EXPECT_EQ(DeviceInfo::GetDeviecLevel(), c.level) << c.version;
    }
}

TEST_F(DeviceInfoTest, LevelBordersAt49_50And60) {
    // Losing shadows and instancing together costs 4 points: 64 - 4 = 60, which still counts as
    // HIGH.
    auto sixty = [](DeviceFacts& f) {
        f.supportsShadows = false;
        f.supportsInstancing = false;
    };
    EXPECT_EQ(ScoreOf(sixty), 60);
    EXPECT_EQ(DeviceInfo::GetDeviecLevel(), Level::HIGH);

    // The version text costs 7 points and the smaller texture size another 7: 64 - 14 = 50, still
    // MIDDLE.
    auto fifty = [](DeviceFacts& f) {
        f.graphicsDeviceVersion = "Metal";
        f.maxTextureSize = 4096;
    };
    EXPECT_EQ(ScoreOf(fifty), 50);
    EXPECT_EQ(DeviceInfo::GetDeviecLevel(), Level::MIDDLE);
    EXPECT_EQ(DeviceInfo::GetDeviceSummary(), "中端設備");

    // Restricted instead of Full support costs one more point, which is enough to drop from 50 to
    // 49 and so to LOW.
    EXPECT_EQ(ScoreOf([&](DeviceFacts& f) {
                  fifty(f);
                  f.npotSupport = NPOTSupport::Restricted;
              }),
              49);
    EXPECT_EQ(DeviceInfo::GetDeviecLevel(), Level::LOW);
    EXPECT_EQ(DeviceInfo::GetDeviceSummary(), "低端設備");
}

TEST_F(DeviceInfoTest, AnUnknownDeviceScoresTheMinimum14) {
    // Even with nothing known 14 points remain, so a computed score is not 0 and that value is
    // free to mean "not computed yet" in deviceScore.
    Use(DeviceFacts{});
    EXPECT_EQ(DeviceInfo::CalScore(), 14);
    EXPECT_EQ(DeviceInfo::GetDeviecLevel(), Level::LOW);
}

// Despite names such as GetGraphicsMemorySize, these getters return points: 900 MB gives 8, not
// 900. Limits are inclusive from below, so the memory cases come in pairs around a step: 500 gives
// 5 and 499 gives 3. Graphics memory has its steps at 300, 500 and 900, system memory at 800,
// 1500, 2000, 4000 and 8000.
TEST_F(DeviceInfoTest, SubScoreSteps) {
    struct Case {
        const char* what;
        std::function<void(DeviceFacts&)> set;
        std::function<int()> subScore;
        int expected;
    };
    auto graphics = [](int mb) { return [mb](DeviceFacts& f) { f.graphicsMemorySize = mb; }; };
    auto system = [](int mb) { return [mb](DeviceFacts& f) { f.systemMemorySize = mb; }; };
    const std::vector<Case> cases = {
        {"graphics 900", graphics(900), DeviceInfo::GetGraphicsMemorySize, 8},
        {"graphics 899", graphics(899), DeviceInfo::GetGraphicsMemorySize, 5},
        {"graphics 500", graphics(500), DeviceInfo::GetGraphicsMemorySize, 5},
        {"graphics 499", graphics(499), DeviceInfo::GetGraphicsMemorySize, 3},
        {"graphics 300", graphics(300), DeviceInfo::GetGraphicsMemorySize, 3},
        {"graphics 299", graphics(299), DeviceInfo::GetGraphicsMemorySize, 1},
        {"system 8000", system(8000), DeviceInfo::GetSystemMemorySize, 8},
        {"system 7999", system(7999), DeviceInfo::GetSystemMemorySize, 6},
        {"system 4000", system(4000), DeviceInfo::GetSystemMemorySize, 6},
        {"system 3999", system(3999), DeviceInfo::GetSystemMemorySize, 5},
        {"system 2000", system(2000), DeviceInfo::GetSystemMemorySize, 5},
        {"system 1999", system(1999), DeviceInfo::GetSystemMemorySize, 3},
        {"system 1500", system(1500), DeviceInfo::GetSystemMemorySize, 3},
        {"system 1499", system(1499), DeviceInfo::GetSystemMemorySize, 2},
        {"system 800", system(800), DeviceInfo::GetSystemMemorySize, 2},
        {"system 799", system(799), DeviceInfo::GetSystemMemorySize, 1},
        {"shader 30", [](DeviceFacts& f) { f.graphicsShaderLevel = 30; }, DeviceInfo::GetGraphicsShaderLevel, 3},
        {"shader 29", [](DeviceFacts& f) { f.graphicsShaderLevel = 29; }, DeviceInfo::GetGraphicsShaderLevel, 1},
        {"texture 8192", [](DeviceFacts& f) { f.maxTextureSize = 8192; }, DeviceInfo::GetMaxTextureSize, 8},
        {"texture 8191", [](DeviceFacts& f) { f.maxTextureSize = 8191; }, DeviceInfo::GetMaxTextureSize, 1},
        {"npot none", [](DeviceFacts& f) { f.npotSupport = NPOTSupport::None; }, DeviceInfo::GetNpotSupport, 1},
        {"cores 4", [](DeviceFacts& f) { f.processorCount = 4; }, DeviceInfo::GetProcessorCount, 5},
        {"cores 3", [](DeviceFacts& f) { f.processorCount = 3; }, DeviceInfo::GetProcessorCount, 1},
        {"targets 1", [](DeviceFacts& f) { f.supportedRenderTargetCount = 1; },
         DeviceInfo::GetSupportedRenderTargetCount, 5},
        {"targets 0", [](DeviceFacts& f) { f.supportedRenderTargetCount = 0; },
         DeviceInfo::GetSupportedRenderTargetCount, 1},
        {"targets -1", [](DeviceFacts& f) { f.supportedRenderTargetCount = -1; },
         DeviceInfo::GetSupportedRenderTargetCount, 1},
        {"no 3D textures", [](DeviceFacts& f) { f.supports3DTextures = false; }, DeviceInfo::GetSupports3DTextures, 1},
        {"no compute", [](DeviceFacts& f) { f.supportsComputeShaders = false; },
         DeviceInfo::GetSupportsComputeShaders, 1},
        {"no image effects", [](DeviceFacts& f) { f.supportsImageEffects = false; },
         DeviceInfo::GetSupportsImageEffects, 1},
        {"no cubemap", [](DeviceFacts& f) { f.supportsRenderToCubemap = false; },
         DeviceInfo::GetSupportsRenderToCubemap, 1},
    };
    for (const Case& c : cases) {
        // Each case starts again from the strong device, so changes do not add up from one case to
        // the next.
        DeviceFacts facts = StrongPhone();
        c.set(facts);
        Use(facts);
        EXPECT_EQ(c.subScore(), c.expected) << c.what;
    }
}

TEST_F(DeviceInfoTest, MemoryLevelBorders) {
    struct Case {
        int megabytes;
        Level system;
        Level graphics;
    };
    // One amount is used for both memories to show that their limits differ: system memory is HIGH
    // from 1800 and MIDDLE from 900, graphics memory HIGH from 900 and MIDDLE from 500. So 1799 is
    // MIDDLE as system memory yet HIGH as graphics memory.
    const Case cases[] = {
        {1800, Level::HIGH, Level::HIGH},  {1799, Level::MIDDLE, Level::HIGH}, {900, Level::MIDDLE, Level::HIGH},
        {899, Level::LOW, Level::MIDDLE},  {500, Level::LOW, Level::MIDDLE},   {499, Level::LOW, Level::LOW},
    };
    for (const Case& c : cases) {
        DeviceFacts facts;
        facts.systemMemorySize = c.megabytes;
        facts.graphicsMemorySize = c.megabytes;
        Use(facts);
        EXPECT_EQ(DeviceInfo::GetSystemMemoryLv(), c.system) << c.megabytes;
        EXPECT_EQ(DeviceInfo::GetGraphicsMemoryLv(), c.graphics) << c.megabytes;
    }
}

TEST_F(DeviceInfoTest, TheScoreIsComputedOnceButMemoryLevelsAreReadEachTime) {
    EXPECT_EQ(DeviceInfo::CalScore(), 64);
    EXPECT_EQ(DeviceInfo::deviceScore, 64);
    DeviceFacts weak;
    weak.systemMemorySize = 512;
    // Calls SetCurrent directly instead of Use so that the cached score survives: the weak device
    // still reports 64 and HIGH, while its 512 MB, below 900, already reads as LOW.
    platform::SystemInfo::SetCurrent(weak);
    EXPECT_EQ(DeviceInfo::CalScore(), 64);
    EXPECT_EQ(DeviceInfo::GetDeviecLevel(), Level::HIGH);
    EXPECT_EQ(DeviceInfo::GetSystemMemoryLv(), Level::LOW);
}

TEST_F(DeviceInfoTest, TheReportHas27LabelledLinesInOrder) {
    // Flags that neither this test nor StrongPhone sets, such as location service and sparse
    // textures, are expected as False.
    DeviceFacts f = StrongPhone();
    f.deviceModel = "Pixel 4a";
    f.deviceName = "my phone";
    f.deviceType = platform::DeviceType::Handheld;
    f.deviceUniqueIdentifier = "abc123";
    f.graphicsDeviceID = 1234;
    f.graphicsDeviceName = "Adreno (TM) 618";
    f.graphicsDeviceVendor = "Qualcomm";
    f.graphicsDeviceVendorID = 20803;
    f.npotSupport = NPOTSupport::Restricted;
    f.operatingSystem = "Android OS 11 / API-30";
    f.processorType = "ARM64 FP ASIMD AES";
    f.supportsAccelerometer = true;
    f.supportsShadows = false;
    // Use takes its argument by value, so f is still intact for building the expected text.
    Use(f);
    // Flags print as True or False and enums by name; lines are separated by newlines, with none
    // after the last. The labels are compared exactly, mixed languages and uneven spacing
    // included, and so is the order of the lines.
    const std::string expected =
        "deviceModel : Pixel 4a\n"
        "deviceName : my phone\n"
        "deviceType : Handheld\n"
        "deviceUniqueIdentifier : abc123\n"
        "graphicsDeviceID : 1234\n"
        "graphicsDeviceName : Adreno (TM) 618\n"
        "graphicsDeviceVendor : Qualcomm\n"
        "graphicsDeviceVendorID : 20803\n"
        "graphicsDeviceVersion : " + f.graphicsDeviceVersion + "\n"
        "graphicsMemorySize 顯卡記憶體: 1024\n"
        "graphicsShaderLevel設備著色能力水平 : 50\n"
        "maxTextureSize 最大紋理尺寸: 16384\n"
        "npotSupport 支持NPOT: Restricted\n"
        "operatingSystem 作業系統: Android OS 11 / API-30\n"
        "processorCount 處理器數量: 8\n"
        "processorType 處理器名稱: ARM64 FP ASIMD AES\n"
        "supportedRenderTargetCount 有多少同時渲染目標: 8\n"
        "supports3DTextures 3D紋理: True\n"
        "supportsAccelerometer 加速度計: True\n"
        "supportsComputeShaders 支持計算著色器: True\n"
        "supportsImageEffects 支持圖像效果: True\n"
        "supportsInstancing GPU繪製調用實例化: True\n"
        "supportsLocationService 設備能夠報告它的位置: False\n"
        "supportsRenderToCubemap 立方體渲染紋理: True\n"
        "supportsShadows 陰影支持: False\n"
        "supportsSparseTextures 稀疏紋理: False\n"
        "systemMemorySize 系統記憶體: 6000";
    EXPECT_EQ(DeviceInfo::ShowDetail(), expected);
}

}  // namespace
}  // namespace quarnel
