#pragma once

#include "platform/config/AppConfig.h"

namespace quarnel::platform {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

// Whether the network can be reached: from the OS (an interface other than
// loopback is up, or every configured server is a loopback address), or
// forced by the "reachability" setting ("online", "offline") for tests.
class Reachability {
public:
    enum class Mode { Auto, Online, Offline };

    // Reads "reachability" (default "auto") and the server address "http_path".
    static void Configure(const AppConfig& config);
    static void SetMode(Mode mode);
    static NetworkReachability Current();

private:
    static bool InterfaceUp();
};

}  // namespace quarnel::platform
