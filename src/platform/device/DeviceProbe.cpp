/*
 * Fills a DeviceFacts from Linux system files, POSIX calls and the SDL version. Detect calls one
 * helper per fact, and most helpers yield an empty text or zero when their source is unavailable,
 * so a missing file does not stop the probe. The graphics entries are largely constants describing
 * SDL's software renderer. Nothing is cached: each call reads the sources again.
 */
#include "platform/device/DeviceProbe.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace quarnel::platform {
namespace {

// The software presenter puts no limit on texture sides; this is the largest
// side common phone GPUs accept, so layouts sized by it stay portable.
constexpr int kSoftwareTextureLimit = 16384;

std::string Trim(std::string text) {
    const char* blanks = " \t\r\n";
    text.erase(0, text.find_first_not_of(blanks));
    // For blank text the first erase has already emptied the string; npos + 1 then wraps to 0,
    // which is a valid position.
    text.erase(text.find_last_not_of(blanks) + 1);
    return text;
}

std::string FirstLine(const char* file) {
    // A file that cannot be opened leaves the line empty, which callers take as the cue to fall
    // back.
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    // Device-tree strings end in NUL.
    line.erase(std::find(line.begin(), line.end(), '\0'), line.end());
    return Trim(line);
}

// The value of the first "key : value" or "key=value" line that starts with `key`.
std::string ValueOf(const char* file, const std::string& key, char separator) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // This is a prefix test, so a longer name beginning with `key` also matches, and the first
        // such line with a separator wins.
        if (line.rfind(key, 0) != 0) continue;
        auto at = line.find(separator);
        if (at == std::string::npos) continue;
        std::string value = Trim(line.substr(at + 1));
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

int MegabytesOfMemory() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying, because the byte count can exceed a 32-bit long: 4194304 pages
    // of 4096 bytes give 16384.
    return static_cast<int>(static_cast<std::int64_t>(pages) * pageSize / (1024 * 1024));
}

std::string ModelName() {
    std::string model = FirstLine("/proc/device-tree/model");
    if (model.empty()) model = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    return model.empty() ? "PC" : model;
}

std::string HostName() {
    char name[256] = {};
    // Leaving out the last byte of the zeroed buffer guarantees a terminator even if the name is
    // truncated.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string OperatingSystem() {
    utsname system{};
    std::string text;
    if (uname(&system) == 0) text = std::string(system.sysname) + " " + system.release;
    std::string distribution = ValueOf("/etc/os-release", "PRETTY_NAME", '=');
    if (!distribution.empty()) text += (text.empty() ? "" : " ") + distribution;
    return text;
}

std::string ProcessorType() {
    std::string model = ValueOf("/proc/cpuinfo", "model name", ':');
    if (!model.empty()) return model;
    utsname system{};
    // Without a model name, the machine architecture, such as x86_64, stands in.
    return uname(&system) == 0 ? system.machine : "";
}

// An identifier of this installation that does not give away the machine id
// itself (other programs may rely on it staying private).
std::string UniqueIdentifier() {
    std::string machineId = FirstLine("/etc/machine-id");
    if (machineId.empty()) return {};
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : "quarnel-device:" + machineId) {
        // The same machine id always gives the same result; the multiplication wraps modulo 2^64,
        // which is well defined for unsigned types.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    // Sixteen hex digits, zero-padded, plus the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string SdlVersionText() {
    SDL_version version;
    // Reports the SDL library in use at run time, which may differ from the headers compiled
    // against.
    SDL_GetVersion(&version);
    return "Software SDL " + std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.patch);
}

}  // namespace

DeviceFacts DeviceProbe::Detect() {
    // Fields not assigned below keep their defaults, so the shader level stays 0 and the supports
    // flags stay false.
    DeviceFacts facts;
    facts.deviceModel = ModelName();
    facts.deviceName = HostName();
    facts.deviceType = DeviceType::Desktop;
    facts.deviceUniqueIdentifier = UniqueIdentifier();
    facts.graphicsDeviceName = "SDL software renderer";
    facts.graphicsDeviceVendor = "SDL";
    facts.graphicsDeviceVersion = SdlVersionText();
    facts.systemMemorySize = MegabytesOfMemory();
    // A software renderer draws from main memory, so both sizes are the same.
    facts.graphicsMemorySize = facts.systemMemorySize;
    facts.maxTextureSize = kSoftwareTextureLimit;
    facts.npotSupport = NPOTSupport::Full;
    facts.operatingSystem = OperatingSystem();
    // sysconf returns -1 on failure; the lower bound keeps the count usable as a divisor or thread
    // count.
    facts.processorCount = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    facts.processorType = ProcessorType();
    facts.supportedRenderTargetCount = 1;
    return facts;
}

}  // namespace quarnel::platform
