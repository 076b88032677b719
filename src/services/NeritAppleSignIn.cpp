/*
 * Logs the login request and resets the login flag; the callback is ignored.
 */
#include "services/NeritAppleSignIn.h"

#include "platform/core/Log.h"

namespace quarnel::services {

void NeritAppleSignIn::Login(const LoginCallback&) {
    mIsLoggedIn = false;
    platform::Log::Info("[AppleSignInManager] Calling LogIn");
}

}  // namespace quarnel::services
