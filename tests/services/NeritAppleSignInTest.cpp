/*
 * Checks that Apple sign-in only logs the login attempt here, leaving the user signed out with an
 * empty id and token.
 */
#include "platform/core/Log.h"
#include "services/NeritAppleSignIn.h"

#include <gtest/gtest.h>

namespace quarnel::services {
namespace {

TEST(NeritAppleSignInTest, LoginOnlyLogsAndNeverCallsBack) {
    platform::LogCapture log;
    bool called = false;
    NeritAppleSignIn::Init();
    NeritAppleSignIn::Login([&](const std::string&) { called = true; });
    // Run before the check, so that a callback queued by Login would have had its chance to fire.
    NeritAppleSignIn::ExecuteCallbacks();
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "[AppleSignInManager] Calling LogIn"));
    EXPECT_FALSE(NeritAppleSignIn::IsLoggedIn());
    EXPECT_EQ(NeritAppleSignIn::Id(), "");
    EXPECT_EQ(NeritAppleSignIn::Token(), "");
}

}  // namespace
}  // namespace quarnel::services
