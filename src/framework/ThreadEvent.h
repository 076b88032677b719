#pragma once

#include <string>
#include <vector>

namespace quarnel {

// Work queued on the thread manager: `Key` names the kind ("UpdateExtract",
// "UpdateDownload"), `evParams` its arguments.
struct ThreadEvent {
    std::string Key;
    std::vector<std::string> evParams;
};

}  // namespace quarnel
