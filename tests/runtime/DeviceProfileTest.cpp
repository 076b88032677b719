/*
 * Checks where the current device facts come from: a JSON profile named in the settings, or a
 * probe of the machine. The profile tests write files into a temporary folder, pass settings and a
 * base folder to SystemInfo::Configure, and read the result back through SystemInfo or DeviceInfo.
 * Both keep static state, so teardown puts back default facts and clears the cached score. A
 * faulty profile must be refused with an error that names the file and the problem.
 */
#include "platform/config/AppConfig.h"
#include "platform/core/Error.h"
#include "platform/device/DeviceProbe.h"
#include "platform/device/DeviceProfile.h"
#include "platform/device/SystemInfo.h"
#include "runtime/DeviceInfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace quarnel::platform {
namespace {

class DeviceProfileTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        // Process id and test name keep runs side by side from sharing or deleting one another's
        // files.
        dir = std::filesystem::temp_directory_path() /
              ("quarnel-device-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "profiles");
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        SystemInfo::SetCurrent(DeviceFacts{});
        DeviceInfo::deviceScore = 0;
    }
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    void Write(const std::string& relative, const std::string& text) { std::ofstream(dir / relative) << text; }
};

TEST_F(DeviceProfileTest, AProfileNamedInTheSettingsPlaysThatPhone) {
    Write("profiles/phone.json", R"({
        "deviceModel": "Galaxy A12", "deviceType": "Handheld",
        "graphicsDeviceVersion": "OpenGL ES 3.0", "graphicsMemorySize": 1024, "graphicsShaderLevel": 50,
        "maxTextureSize": 16384, "npotSupport": "Full", "processorCount": 8, "systemMemorySize": 6000,
        "supportedRenderTargetCount": 8, "supports3DTextures": true, "supportsComputeShaders": true,
        "supportsImageEffects": true, "supportsInstancing": true, "supportsRenderToCubemap": true,
        "supportsShadows": true, "graphicsDeviceVendorID": 20803
    })");
    // The relative profile path is resolved against dir, the second argument.
    SystemInfo::Configure(AppConfig::FromText(R"({"device_profile": "profiles/phone.json"})"), dir);
    const DeviceFacts& facts = SystemInfo::Current();
    EXPECT_EQ(facts.deviceModel, "Galaxy A12");
    EXPECT_EQ(facts.deviceType, DeviceType::Handheld);
    EXPECT_EQ(facts.graphicsDeviceVendorID, 20803);
    EXPECT_EQ(facts.npotSupport, NPOTSupport::Full);
    // Keys the profile leaves out are unknown, not taken from this machine.
    EXPECT_EQ(facts.processorType, "");
    EXPECT_FALSE(facts.supportsAccelerometer);
    EXPECT_EQ(DeviceInfo::CalScore(), 64);
}

TEST_F(DeviceProfileTest, AnAbsoluteProfilePathIsUsedAsIs) {
    Write("profiles/weak.json", R"({"systemMemorySize": 899})");
    nlohmann::json settings = {{"device_profile", (dir / "profiles/weak.json").string()}};
    // Resolving against this folder would name a missing file and throw IoError, so getting past
    // this call shows that the absolute path stands alone.
    SystemInfo::Configure(AppConfig(settings), "/nonexistent");
    EXPECT_EQ(DeviceInfo::GetSystemMemoryLv(), DeviceInfo::Level::LOW);
}

TEST_F(DeviceProfileTest, WithoutTheKeyTheFactsStayAsTheyWere) {
    DeviceFacts facts;
    facts.deviceName = "kept";
    SystemInfo::SetCurrent(facts);
    SystemInfo::Configure(AppConfig::FromText("{}"), dir);
    EXPECT_EQ(SystemInfo::Current().deviceName, "kept");
}

TEST_F(DeviceProfileTest, ABadProfileStopsTheStartNamingTheKey) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    // Values are checked strictly, without conversion: the text "4000", the fraction 4000.5 and
    // the number 1 for a flag are refused, and 99999999999 is beyond the 32-bit maximum of
    // 2147483647.
    const Case cases[] = {
        {R"({"systemMemory": 4000})", "unknown key \"systemMemory\""},
        {R"({"systemMemorySize": "4000"})", "\"systemMemorySize\" must be a whole number"},
        {R"({"systemMemorySize": 4000.5})", "\"systemMemorySize\" must be a whole number"},
        {R"({"processorCount": 99999999999})", "\"processorCount\" must be a whole number in the 32-bit range"},
        {R"({"supportsShadows": 1})", "\"supportsShadows\" must be true or false"},
        {R"({"npotSupport": 2})", "\"npotSupport\" must be \"None\", \"Restricted\" or \"Full\""},
        {R"({"deviceType": "Phone"})", "\"deviceType\" must be"},
        {R"({"deviceModel": 7})", "\"deviceModel\" must be a text"},
        {R"([1, 2])", "is not a JSON object"},
        {R"({"deviceModel": )", "is not valid JSON"},
    };
    for (const Case& c : cases) {
        Write("bad.json", c.json);
        try {
            DeviceProfile::Load(dir / "bad.json");
            // Reached only if Load did not throw; an exception of another type leaves the loop and
            // fails the test as well.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const ConfigError& error) {
            EXPECT_NE(std::string(error.what()).find(c.fragment), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("bad.json"), std::string::npos) << error.what();
        }
    }
    // A file that cannot be found is reported as IoError, unlike bad content, which is a
    // ConfigError.
    EXPECT_THROW(SystemInfo::Configure(AppConfig::FromText(R"({"device_profile": "missing.json"})"), dir), IoError);
}

TEST_F(DeviceProfileTest, DetectionReadsThisMachine) {
    DeviceFacts facts = DeviceProbe::Detect();
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    // Widened to long long before multiplying, since the byte count easily exceeds 32 bits:
    // 2097152 pages of 4096 bytes are 8589934592 bytes, or 8192 MB.
    EXPECT_EQ(facts.systemMemorySize, static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024)));
    EXPECT_EQ(facts.processorCount, sysconf(_SC_NPROCESSORS_ONLN));
    EXPECT_EQ(facts.deviceType, DeviceType::Desktop);
    EXPECT_FALSE(facts.operatingSystem.empty());
    EXPECT_FALSE(facts.processorType.empty());
    EXPECT_NE(facts.graphicsDeviceVersion.find("SDL"), std::string::npos);
    std::string machineId;
    std::ifstream("/etc/machine-id") >> machineId;
    // Skipped where the file is absent or empty. The identifier must have 16 characters and must
    // not contain the first 8 characters of the raw machine id.
    if (!machineId.empty()) {
        EXPECT_EQ(facts.deviceUniqueIdentifier.size(), 16u);
        EXPECT_EQ(facts.deviceUniqueIdentifier.find(machineId.substr(0, 8)), std::string::npos);
    }
}

}  // namespace
}  // namespace quarnel::platform
