/*
 * Gives Lua scripts access to the HTTP, text-checking, sign-in and analytics services.
 * RegisterServicesSurface opens the subsystem scope and then runs one registration function for
 * each group. Host functions are bound directly where their signature suits scripts; elsewhere a
 * small lambda supplies a default or turns numeric ids into text.
 */
#include "binder/ClassBuilder.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "services/AnalyticsSDK.h"
#include "services/NeritAppleSignIn.h"
#include "services/NeritFacebook.h"
#include "services/NeritHttp.h"
#include "services/TextChecker.h"

#include <cmath>

namespace quarnel::binding {
namespace {

using namespace services;

// Scripts pass account and server ids as numbers or text; the SDK takes text.
std::string IdText(double id) {
    // A whole id goes through long long so that 10001 becomes "10001" and not "10001.000000". The
    // limit of 1e15 also keeps the cast well inside the range of long long.
    if (std::floor(id) == id && std::fabs(id) < 1e15) return std::to_string(static_cast<long long>(id));
    // Fractional ids and those of 1e15 or more in size end up here and carry six decimals: 1.5
    // becomes "1.500000".
    return std::to_string(id);
}

// The getter holds a reference and copies the value at each read. What is passed in must outlive
// the binding, as a static data member does; a local or a temporary would leave the reference
// dangling.
template <class T>
auto Read(const T& value) {
    return [&value] { return value; };
}

void RegisterHttp(Binder& binder) {
    Define<NeritHttp>(binder, ClassKind::Class, "", "NeritHttp")
        .New<>()
        .Function("Post", &NeritHttp::Post)
        .Function("Get", &NeritHttp::Get);
}

void RegisterTextChecker(Binder& binder) {
    using T = TextChecker;
    Define<TextChecker>(binder, ClassKind::Class, "", "TextChecker")
        .New<>()
        .Function("Check", &T::Check)
        .Function("GetLength", &T::GetLength)
        .StaticReadOnly("FullWidth", Read(T::FullWidth))
        .StaticReadOnly("AlphaNumeric", Read(T::AlphaNumeric))
        .StaticReadOnly("Alphabetic", Read(T::Alphabetic))
        .StaticReadOnly("Digits", Read(T::Digits))
        .StaticReadOnly("Emails", Read(T::Emails))
        .StaticReadOnly("IPAddress", Read(T::IPAddress))
        .StaticReadOnly("Chinese", Read(T::Chinese))
        .StaticReadOnly("Account", Read(T::Account))
        .StaticReadOnly("Passwords", Read(T::Passwords))
        .StaticReadOnly("Name", Read(T::Name));
}

void RegisterSocialLogin(Binder& binder) {
    using F = NeritFacebook;
    Define<NeritFacebook>(binder, ClassKind::Class, "", "NeritFacebook")
        .New<>()
        .Function("Init", &F::Init)
        .Function("Login", [](F::LoginCallback callback, std::optional<std::vector<std::string>> permissions) {
            // Scripts may leave out the permissions; F::Login then receives an empty list.
            F::Login(std::move(callback), permissions.value_or(std::vector<std::string>{}));
        })
        .Function("Logout", &F::Logout)
        .StaticReadOnly("isInitialized", &F::isInitialized)
        .StaticReadOnly("isLoggedIn", &F::isLoggedIn)
        .StaticReadOnly("accessToken", &F::accessToken)
        .StaticReadOnly("userId", &F::userId);

    using A = NeritAppleSignIn;
    // Id and Token are fetched at each read, so a script sees the current value and not the one
    // from registration.
    Define<NeritAppleSignIn>(binder, ClassKind::Class, "", "NeritAppleSignIn")
        .New<>()
        .Function("Init", &A::Init)
        .Function("Login", [](A::LoginCallback callback) { A::Login(callback); })
        .Function("ExecuteCallbacks", &A::ExecuteCallbacks)
        .StaticReadOnly("IsLoggedIn", &A::IsLoggedIn)
        .StaticReadOnly("Id", [] { return A::Id(); })
        .StaticReadOnly("Token", [] { return A::Token(); });
}

// OnStart, SetAccount and SetServer each have a second form for numbers that goes through IdText,
// so SetServer(12) sends the same text as SetServer("12").
void RegisterAnalytics(Binder& binder) {
    using S = AnalyticsSDK;
    Define<AnalyticsSDK>(binder, ClassKind::StaticClass, "", "AnalyticsSDK")
        .Function("OnStart", &S::OnStart)
        .Function("OnStart", [](double appId, double channelId) { S::OnStart(IdText(appId), IdText(channelId)); })
        .Function("OnEnd", &S::OnEnd)
        .Function("SetAccount", &S::SetAccount)
        .Function("SetAccount", [](double accountId) { S::SetAccount(IdText(accountId)); })
        .Function("SetServer", &S::SetServer)
        .Function("SetServer", [](double serverId) { S::SetServer(IdText(serverId)); })
        .Function("SetLevel", &S::SetLevel);
}

}  // namespace

void RegisterServicesSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kPlatformServices);
    RegisterHttp(binder);
    RegisterTextChecker(binder);
    RegisterSocialLogin(binder);
    RegisterAnalytics(binder);
}

}  // namespace quarnel::binding
