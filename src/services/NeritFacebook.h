#pragma once

#include "services/SocialLoginProvider.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quarnel::services {

// Social login for scripts over the process's SocialLoginProvider.
class NeritFacebook {
public:
    // Receives "" on success, else "Null Response !!", "Error !! <reason>",
    // "Cancelled !!" or "Empty Response !!".
    using LoginCallback = std::function<void(std::string)>;

    static void Init();
    // Initialises first when needed; logs out, then asks for the read permissions.
    static void Login(LoginCallback callback, std::vector<std::string> permissions);
    static void Logout();

    static bool isInitialized();
    static bool isLoggedIn();
    // A secret the scripts hand to the game server; never log it.
    static std::string accessToken();
    static std::string userId();

    // Installs the SDK (nullptr: back to UnavailableSocialLogin).
    static void SetProvider(std::shared_ptr<SocialLoginProvider> provider);
    // The text the script callback receives for a login result.
    static std::string ResponseText(const std::optional<SocialLoginResult>& result);

private:
    static SocialLoginProvider& Provider();
    static void InitThen(std::function<void()> next);
    static void LogInNow(LoginCallback callback, std::vector<std::string> permissions);
};

}  // namespace quarnel::services
