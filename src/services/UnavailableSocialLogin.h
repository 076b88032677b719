#pragma once

#include "services/SocialLoginProvider.h"

namespace quarnel::services {

// The provider used where no social-login SDK is built in: it initialises at
// once and answers every login with an error that says so.
class UnavailableSocialLogin final : public SocialLoginProvider {
public:
    static constexpr const char* kReason = "Facebook login is not available on this platform";

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete) override;
    void ActivateApp() override {}
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(std::optional<SocialLoginResult>)> onResult) override;
    void LogOut() override {}

    bool IsLoggedIn() const override { return false; }
    std::string AccessToken() const override { return {}; }
    std::string UserId() const override { return {}; }

private:
    bool initialized_ = false;
};

}  // namespace quarnel::services
