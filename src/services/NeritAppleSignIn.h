#pragma once

#include <functional>
#include <string>

namespace quarnel::services {

// The second sign-in provider: inert on this platform. It never signs in and
// never calls back; its state stays "not logged in".
class NeritAppleSignIn {
public:
    using LoginCallback = std::function<void(std::string)>;

    static void Init() {}
    static void ExecuteCallbacks() {}
    // Writes "[AppleSignInManager] Calling LogIn" and leaves the user logged out.
    static void Login(const LoginCallback& callback);

    static bool IsLoggedIn() { return mIsLoggedIn; }
    static const std::string& Id() { return mId; }
    static const std::string& Token() { return mToken; }

private:
    static inline bool mIsLoggedIn = false;
    static inline std::string mId;
    static inline std::string mToken;
};

}  // namespace quarnel::services
