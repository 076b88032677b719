// quarnel-tool device: how the client would tier this machine, or the phone a
// device profile describes.
#include "ToolCommands.h"

#include "platform/device/DeviceProfile.h"
#include "platform/device/SystemInfo.h"
#include "runtime/DeviceInfo.h"

#include <filesystem>
#include <iostream>
#include <memory>

namespace quarnel::tool {
namespace {

// Values outside the four enumerators also come out as "NONE", since the switch falls through to
// the last return.
const char* LevelName(DeviceInfo::Level level) {
    switch (level) {
        case DeviceInfo::Level::LOW: return "LOW";
        case DeviceInfo::Level::MIDDLE: return "MIDDLE";
        case DeviceInfo::Level::HIGH: return "HIGH";
        case DeviceInfo::Level::NONE: break;
    }
    return "NONE";
}

void ShowDevice(const std::filesystem::path& profile) {
    // The profile has to be made current before the first DeviceInfo call below, or the report
    // would describe this machine instead. An empty path means no --profile was given, and
    // SystemInfo is then left untouched.
    if (!profile.empty()) platform::SystemInfo::SetCurrent(platform::DeviceProfile::Load(profile));
    std::cout << DeviceInfo::ShowDetail() << "\n";
    std::cout << "score : " << DeviceInfo::CalScore() << "\n";
    std::cout << "level : " << LevelName(DeviceInfo::GetDeviecLevel()) << " " << DeviceInfo::GetDeviceSummary()
              << "\n";
    std::cout << "systemMemoryLv : " << LevelName(DeviceInfo::GetSystemMemoryLv()) << "\n";
    std::cout << "graphicsMemoryLv : " << LevelName(DeviceInfo::GetGraphicsMemoryLv()) << std::endl;
}

ToolCommands device([](CLI::App& app) {
    auto profile = std::make_shared<std::filesystem::path>();
    CLI::App* command = app.add_subcommand("device", "Show the device facts, score and levels of device tiering");
    // The file check runs while the arguments are parsed, so a missing profile is a usage error
    // and ShowDevice never sees it. Without the option the path stays empty, which ShowDevice
    // takes as this machine.
    command->add_option("--profile", *profile, "A device profile JSON to play instead of this machine")
        ->check(CLI::ExistingFile);
    command->callback([profile] { ShowDevice(*profile); });
});

}  // namespace
}  // namespace quarnel::tool
