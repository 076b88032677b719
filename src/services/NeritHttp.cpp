#include "services/NeritHttp.h"

#include "platform/core/Error.h"
#include "platform/web/LogAddress.h"
#include "platform/web/WebRequest.h"

namespace quarnel::services {
namespace {

// The address without credentials, query or fragment: scripts pass tokens
// there, and the error text ends up in logs.
std::string Redacted(const std::string& url) { return platform::LogAddress(url.substr(0, url.find_first_of("?#"))); }

std::string Send(platform::WebRequest& request, const char* operation) {
    request.SendBlocking();
    if (request.result() != platform::WebResult::Success) {
        throw platform::NetError(std::string("NeritHttp.") + operation + " " + Redacted(request.url()) +
                                 " failed: " + request.error());
    }
    return request.text();
}

}  // namespace

std::string NeritHttp::Post(const std::string& url, const std::string& postData) {
    auto request = platform::WebRequest::Post(url, postData, "application/json");
    return Send(*request, "Post");
}

std::string NeritHttp::Get(const std::string& url) {
    auto request = platform::WebRequest::Get(url);
    return Send(*request, "Get");
}

}  // namespace quarnel::services
