/*
 * Completes initialisation and login inside the call itself, so a caller's callback runs before
 * the call returns.
 */
#include "services/UnavailableSocialLogin.h"

namespace quarnel::services {

void UnavailableSocialLogin::Init(std::function<void()> onInitComplete) {
    // Set before the callback, which may already ask IsInitialized.
    initialized_ = true;
    if (onInitComplete) onInitComplete();
}

void UnavailableSocialLogin::LogInWithReadPermissions(const std::vector<std::string>&,
                                                      std::function<void(std::optional<SocialLoginResult>)> onResult) {
    SocialLoginResult result;
    result.error = kReason;
    if (onResult) onResult(result);
}

}  // namespace quarnel::services
