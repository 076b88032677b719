/*
 * Runs script logins against one replaceable, process-wide provider. Login first makes sure the
 * provider is initialised, then LogInNow ends the old session and asks for the permissions. The
 * result passes through ResponseText, which reduces it to one string, and Deliver, which hands
 * that string to the script.
 */
#include "services/NeritFacebook.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "services/UnavailableSocialLogin.h"

namespace quarnel::services {
namespace {

std::shared_ptr<SocialLoginProvider>& Slot() {
    static std::shared_ptr<SocialLoginProvider> provider = std::make_shared<UnavailableSocialLogin>();
    return provider;
}

// The SDK calls back from its own code: a script error must not unwind into it.
void Deliver(const NeritFacebook::LoginCallback& callback, const std::string& text) {
    if (!callback) return;
    try {
        callback(text);
    } catch (const platform::Error& error) {
        platform::Log::Error(std::string("NeritFacebook login callback failed: ") + error.what());
    }
}

}  // namespace

SocialLoginProvider& NeritFacebook::Provider() { return *Slot(); }

void NeritFacebook::SetProvider(std::shared_ptr<SocialLoginProvider> provider) {
    // The slot is refilled even for null, because Provider dereferences it without a check.
    Slot() = provider ? std::move(provider) : std::make_shared<UnavailableSocialLogin>();
}

// The order decides which text wins: a result with both an error and the cancelled flag reports
// the error, and the raw data is looked at last.
std::string NeritFacebook::ResponseText(const std::optional<SocialLoginResult>& result) {
    if (!result) return "Null Response !!";
    if (!result->error.empty()) return "Error !! " + result->error;
    if (result->cancelled) return "Cancelled !!";
    if (result->rawResult.empty()) return "Empty Response !!";
    return "";
}

void NeritFacebook::InitThen(std::function<void()> next) {
    // Kept alive for the call: a script may install another provider meanwhile.
    std::shared_ptr<SocialLoginProvider> provider = Slot();
    provider->Init([next = std::move(next)] {
        // Looks the provider up again, so the activation goes to the one installed when
        // initialisation completes.
        Provider().ActivateApp();
        if (next) next();
    });
}

void NeritFacebook::Init() {
    // A repeated call does nothing once initialised. The null continuation becomes an empty
    // function, which InitThen tests before calling.
    if (!Provider().IsInitialized()) InitThen(nullptr);
}

void NeritFacebook::Login(LoginCallback callback, std::vector<std::string> permissions) {
    if (Provider().IsInitialized()) {
        LogInNow(std::move(callback), std::move(permissions));
        return;
    }
    // The lambda is mutable because moving the captured values out changes them.
    InitThen([callback = std::move(callback), permissions = std::move(permissions)]() mutable {
        LogInNow(std::move(callback), std::move(permissions));
    });
}

void NeritFacebook::LogInNow(LoginCallback callback, std::vector<std::string> permissions) {
    // Holds its own reference, as InitThen does, so replacing the provider during these calls
    // cannot destroy it.
    std::shared_ptr<SocialLoginProvider> provider = Slot();
    provider->LogOut();
    provider->LogInWithReadPermissions(permissions, [callback = std::move(callback)](
                                                       std::optional<SocialLoginResult> result) {
        Deliver(callback, ResponseText(result));
    });
}

void NeritFacebook::Logout() { Provider().LogOut(); }

bool NeritFacebook::isInitialized() { return Provider().IsInitialized(); }
bool NeritFacebook::isLoggedIn() { return Provider().IsLoggedIn(); }
std::string NeritFacebook::accessToken() { return Provider().AccessToken(); }
std::string NeritFacebook::userId() { return Provider().UserId(); }

}  // namespace quarnel::services
