#include "platform/web/Reachability.h"

#include "platform/core/Error.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <atomic>
#include <string>

namespace quarnel::platform {
namespace {

std::atomic<Reachability::Mode> mode{Reachability::Mode::Auto};
std::atomic<bool> serversOnLoopback{false};

bool IsLoopbackAddress(const std::string& url) {
    std::size_t hostStart = url.find("://");
    hostStart = hostStart == std::string::npos ? 0 : hostStart + 3;
    std::size_t hostEnd = url.find_first_of(":/", hostStart);
    std::string host = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    return host == "localhost" || host.rfind("127.", 0) == 0 || host == "[::1]";
}

}  // namespace

void Reachability::Configure(const AppConfig& config) {
    std::string setting = config.StringOr("reachability", "auto");
    if (setting == "auto") {
        mode = Mode::Auto;
    } else if (setting == "online") {
        mode = Mode::Online;
    } else if (setting == "offline") {
        mode = Mode::Offline;
    } else {
        throw ConfigError("app.json: \"reachability\" must be \"auto\", \"online\" or \"offline\"");
    }
    serversOnLoopback = IsLoopbackAddress(config.StringOr("http_path", ""));
}

void Reachability::SetMode(Mode newMode) { mode = newMode; }

NetworkReachability Reachability::Current() {
    switch (mode.load()) {
    case Mode::Online: return NetworkReachability::ReachableViaLocalAreaNetwork;
    case Mode::Offline: return NetworkReachability::NotReachable;
    case Mode::Auto: break;
    }
    return serversOnLoopback || InterfaceUp() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                              : NetworkReachability::NotReachable;
}

bool Reachability::InterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* entry = list; entry && !up; entry = entry->ifa_next) {
        bool running = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        up = running && !(entry->ifa_flags & IFF_LOOPBACK) && entry->ifa_addr &&
             (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6);
    }
    freeifaddrs(list);
    return up;
}

}  // namespace quarnel::platform
