/*
 * Tests the static NeritFacebook against a provider that holds each callback until the test
 * completes it. On an SDK not yet initialised, one Login leads through Init, ActivateApp, LogOut
 * and LogIn, and the outcome reaches the caller as a single text that is empty on success.
 * CompleteInit and CompleteLogin may be called only while such a callback is pending. The provider
 * is static state, so the fixture sets it before each test and clears it afterwards.
 */
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "services/NeritFacebook.h"
#include "services/UnavailableSocialLogin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quarnel::services {
namespace {

// Handed out by the provider while logged in, and searched for in the log by the test that forbids
// it there.
const std::string kToken = "EAAB-secret-access-token-9f3c";

// A login SDK whose answers the test gives: every call is recorded, and the
// pending init or login completes when the test says so.
class ScriptedSocialLogin final : public SocialLoginProvider {
public:
    std::vector<std::string> calls;
    std::vector<std::string> permissions;
    // Holds just the latest callback; calling it while empty would throw std::bad_function_call.
    std::function<void()> pendingInit;
    std::function<void(std::optional<SocialLoginResult>)> pendingLogin;
    bool initialized = false;
    bool loggedIn = false;

    bool IsInitialized() const override { return initialized; }
    void Init(std::function<void()> onInitComplete) override {
        calls.push_back("Init");
        pendingInit = std::move(onInitComplete);
    }
    void ActivateApp() override { calls.push_back("ActivateApp"); }
    void LogInWithReadPermissions(const std::vector<std::string>& asked,
                                  std::function<void(std::optional<SocialLoginResult>)> onResult) override {
        calls.push_back("LogIn");
        permissions = asked;
        pendingLogin = std::move(onResult);
    }
    void LogOut() override {
        calls.push_back("LogOut");
        loggedIn = false;
    }
    bool IsLoggedIn() const override { return loggedIn; }
    std::string AccessToken() const override { return loggedIn ? kToken : ""; }
    std::string UserId() const override { return loggedIn ? "10001" : ""; }

    void CompleteInit() {
        // Set before the callback runs, so code reached from it already sees the SDK as
        // initialised.
        initialized = true;
        // The member is emptied before the call, so a new callback stored while this one runs is
        // not wiped afterwards.
        std::exchange(pendingInit, nullptr)();
    }
    void CompleteLogin(std::optional<SocialLoginResult> result) {
        // Logged in only with a result that has no error, is not cancelled and carries a raw
        // answer: ("", false, "{}") logs in, while an absent result or an empty raw text does not.
        // It is worked out before the result is moved into the callback.
        loggedIn = result && result->error.empty() && !result->cancelled && !result->rawResult.empty();
        std::exchange(pendingLogin, nullptr)(std::move(result));
    }
};

class NeritFacebookTest : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedSocialLogin> sdk = std::make_shared<ScriptedSocialLogin>();
    std::vector<std::string> answers;

    void SetUp() override { NeritFacebook::SetProvider(sdk); }
    void TearDown() override { NeritFacebook::SetProvider(nullptr); }

    NeritFacebook::LoginCallback Record() {
        // The callback writes into this fixture and must not be called once the test is over.
        return [this](std::string text) { answers.push_back(std::move(text)); };
    }
};

SocialLoginResult Result(std::string error, bool cancelled, std::string raw) {
    return SocialLoginResult{std::move(error), cancelled, std::move(raw)};
}

TEST_F(NeritFacebookTest, EveryLoginOutcomeHasItsText) {
    struct Case {
        std::optional<SocialLoginResult> result;
        std::string text;
    };
    // The rows also fix the precedence: an error wins over a cancel ("denied" with cancelled true
    // gives the error text), and a cancel wins over an empty answer. The successful row has to
    // stay last, because the checks after the loop expect to be logged in.
    const std::vector<Case> cases = {
        {std::nullopt, "Null Response !!"},
        {Result("network unreachable", false, ""), "Error !! network unreachable"},
        {Result("denied", true, "{}"), "Error !! denied"},
        {Result("", true, ""), "Cancelled !!"},
        {Result("", false, ""), "Empty Response !!"},
        {Result("", false, R"({"access_token":"...","granted_permissions":"public_profile"})"), ""},
    };
    // Set directly, so Login goes straight to the login request without waiting for Init.
    sdk->initialized = true;
    for (const Case& c : cases) {
        answers.clear();
        NeritFacebook::Login(Record(), {"public_profile"});
        // Stops the test here if no login was requested, as CompleteLogin would otherwise call an
        // empty function.
        ASSERT_TRUE(sdk->pendingLogin);
        sdk->CompleteLogin(c.result);
        // Exactly one answer per login, and the check guards the access to answers[0].
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], c.text);
    }
    EXPECT_TRUE(NeritFacebook::isLoggedIn());
    EXPECT_EQ(NeritFacebook::userId(), "10001");
    EXPECT_EQ(NeritFacebook::accessToken(), kToken);
}

TEST_F(NeritFacebookTest, LoginInitialisesFirstThenLogsOutAndAsks) {
    NeritFacebook::Login(Record(), {"public_profile", "email"});
    // Nothing but Init has happened yet: the login request is held back until the SDK reports that
    // it is ready.
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"Init"}));
    EXPECT_FALSE(NeritFacebook::isInitialized());
    sdk->CompleteInit();
    // Completing Init sets off the rest. The logout comes before the login, so an old session is
    // closed before the user is asked.
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"Init", "ActivateApp", "LogOut", "LogIn"}));
    // The permissions given to Login survived the wait for Init, in the same order.
    EXPECT_EQ(sdk->permissions, (std::vector<std::string>{"public_profile", "email"}));
    sdk->CompleteLogin(Result("", true, ""));
    EXPECT_EQ(answers, (std::vector<std::string>{"Cancelled !!"}));
    EXPECT_FALSE(NeritFacebook::isLoggedIn());
}

TEST_F(NeritFacebookTest, InitOnlyWhenNotYetInitialised) {
    NeritFacebook::Init();
    sdk->CompleteInit();
    EXPECT_TRUE(NeritFacebook::isInitialized());
    // Already initialised, so this must add no call; the list below still shows a single Init.
    NeritFacebook::Init();
    // A null callback is allowed, and completing the login must cope with having nobody to tell.
    NeritFacebook::Login(nullptr, {});
    sdk->CompleteLogin(Result("", false, "{}"));
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"Init", "ActivateApp", "LogOut", "LogIn"}));
    NeritFacebook::Logout();
    EXPECT_FALSE(NeritFacebook::isLoggedIn());
    EXPECT_EQ(NeritFacebook::accessToken(), "");
}

TEST_F(NeritFacebookTest, AFailingScriptCallbackIsLoggedAndTheTokenNeverIs) {
    platform::LogCapture log;
    sdk->initialized = true;
    NeritFacebook::Login([](const std::string&) { throw platform::Error("callback exploded"); }, {"public_profile"});
    // The exception from the callback is caught on the way and logged, so it does not reach the
    // SDK. The raw answer holds the token, which gives the log check below something to find.
    EXPECT_NO_THROW(sdk->CompleteLogin(Result("", false, R"({"access_token":")" + kToken + "\"}")));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "NeritFacebook login callback failed: callback exploded"));
    // The login itself stands although the callback failed.
    ASSERT_TRUE(NeritFacebook::isLoggedIn());
    EXPECT_EQ(NeritFacebook::accessToken(), kToken);
    // Done before the count, so whatever a logout writes to the log is covered too.
    NeritFacebook::Logout();
    EXPECT_EQ(log.Count(kToken), 0u);
}

TEST(NeritFacebookDefaultTest, WithoutAnSdkLoginReportsItUnavailable) {
    NeritFacebook::SetProvider(nullptr);
    std::vector<std::string> answers;
    // The answer arrives during this call, with no step to complete it, unlike with the scripted
    // provider.
    NeritFacebook::Login([&](std::string text) { answers.push_back(std::move(text)); }, {"public_profile"});
    EXPECT_EQ(answers, (std::vector<std::string>{std::string("Error !! ") + UnavailableSocialLogin::kReason}));
    // Reports itself initialised even though login is unavailable, so a Login is answered and not
    // left waiting for Init.
    EXPECT_TRUE(NeritFacebook::isInitialized());
    EXPECT_FALSE(NeritFacebook::isLoggedIn());
    EXPECT_EQ(NeritFacebook::accessToken(), "");
    EXPECT_EQ(NeritFacebook::userId(), "");
}

}  // namespace
}  // namespace quarnel::services
