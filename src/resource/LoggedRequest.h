#pragma once

#include "platform/core/Log.h"
#include "platform/web/LogAddress.h"
#include "platform/web/WebRequest.h"

#include <memory>
#include <string>

namespace quarnel {

// The store updates' way of fetching: a GET logged as `logPrefix` + address
// when it is sent...
inline std::shared_ptr<platform::WebRequest> SendLogged(const std::string& logPrefix, const std::string& address) {
    auto request = platform::WebRequest::Get(address)->SendWebRequest();
    platform::Log::Info(logPrefix + platform::LogAddress(address));
    return request;
}

// ...and, once it is done, true when it failed, with the address and the
// cause (the HTTP status or the transport's error text) in the error log.
inline bool FailedLogged(const platform::WebRequest& request, const std::string& address) {
    if (!request.failed()) return false;
    platform::Log::Error(platform::LogAddress(address) + " : " + request.error());
    return true;
}

}  // namespace quarnel
