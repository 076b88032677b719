#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quarnel::services {

// What a login attempt came back with.
struct SocialLoginResult {
    std::string error;       // the SDK's error text; empty when there was none
    bool cancelled = false;  // the user backed out
    std::string rawResult;   // the SDK's response data; empty when it carried none
};

// The social-login SDK as NeritFacebook uses it. Callbacks arrive on the main
// thread. The access token is a secret: providers never log it.
class SocialLoginProvider {
public:
    virtual ~SocialLoginProvider() = default;

    virtual bool IsInitialized() const = 0;
    virtual void Init(std::function<void()> onInitComplete) = 0;
    // Tells the SDK the application was opened (for install tracking).
    virtual void ActivateApp() = 0;
    // `onResult` receives nullopt when no result arrived at all.
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(std::optional<SocialLoginResult>)> onResult) = 0;
    virtual void LogOut() = 0;

    virtual bool IsLoggedIn() const = 0;
    virtual std::string AccessToken() const = 0;
    virtual std::string UserId() const = 0;
};

}  // namespace quarnel::services
