#pragma once

#include <string>

namespace quarnel::services {

// Plain blocking HTTP requests for scripts. Blocks the main thread until the
// request ends; an unreachable host, an error status or a time-out throws
// NetError, which the script receives as an error.
class NeritHttp {
public:
    // POSTs the UTF-8 bytes of `postData` as "application/json"; returns the response body.
    static std::string Post(const std::string& url, const std::string& postData);
    static std::string Get(const std::string& url);
};

}  // namespace quarnel::services
