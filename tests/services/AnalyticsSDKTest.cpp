/*
 * Checks that the static AnalyticsSDK passes calls to its provider, and server and level to the
 * account selected last. A recording provider and its accounts write into one list, so a single
 * comparison shows both the order and the receiver of each call. Provider and account are static
 * state, which is why the fixture installs a provider before each test and removes it afterwards.
 * With no provider set, the calls are only logged.
 */
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "services/AnalyticsSDK.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quarnel::services {
namespace {

class RecordingAnalytics final : public AnalyticsProvider {
public:
    std::vector<std::string> calls;

    void OnStart(const std::string& appId, const std::string& channelId) override {
        calls.push_back("OnStart " + appId + " " + channelId);
    }
    void OnEnd() override { calls.push_back("OnEnd"); }
    std::shared_ptr<AnalyticsAccount> SetAccount(const std::string& accountId) override {
        calls.push_back("SetAccount " + accountId);
        // The account gets a reference to the provider's own list, which is how its entries fall
        // in order between those of the provider.
        return std::make_shared<Account>(accountId, calls);
    }

private:
    class Account final : public AnalyticsAccount {
    public:
        Account(std::string id, std::vector<std::string>& calls) : id_(std::move(id)), calls_(calls) {}
        void SetGameServer(const std::string& serverId) override { calls_.push_back(id_ + " server " + serverId); }
        void SetLevel(int level) override { calls_.push_back(id_ + " level " + std::to_string(level)); }

    private:
        std::string id_;
        // Belongs to the provider, so an account must not be used after the RecordingAnalytics
        // that made it is gone.
        std::vector<std::string>& calls_;
    };
};

class AnalyticsSDKTest : public ::testing::Test {
protected:
    // Shared with AnalyticsSDK, so the test can still read `calls` while the SDK holds the
    // provider.
    std::shared_ptr<RecordingAnalytics> sdk = std::make_shared<RecordingAnalytics>();
    void SetUp() override { AnalyticsSDK::SetProvider(sdk); }
    void TearDown() override { AnalyticsSDK::SetProvider(nullptr); }
};

TEST_F(AnalyticsSDKTest, CallsReachTheSdkAndTheSelectedAccount) {
    AnalyticsSDK::OnStart("APP-1", "google");
    AnalyticsSDK::SetAccount("acc-7");
    AnalyticsSDK::SetServer("s3");
    AnalyticsSDK::SetLevel(42);
    AnalyticsSDK::SetAccount("acc-8");
    AnalyticsSDK::SetLevel(1);
    AnalyticsSDK::OnEnd();
    // Level 1 goes to acc-8, the account chosen last. No server entry appears for acc-8: the "s3"
    // set for acc-7 is not carried over.
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"OnStart APP-1 google", "SetAccount acc-7", "acc-7 server s3",
                                                    "acc-7 level 42", "SetAccount acc-8", "acc-8 level 1", "OnEnd"}));
}

TEST_F(AnalyticsSDKTest, AccountCallsBeforeAnAccountRaise) {
    // Relies on SetProvider in SetUp having dropped any account that an earlier test selected.
    EXPECT_THROW(AnalyticsSDK::SetServer("s1"), platform::StateError);
    EXPECT_THROW(AnalyticsSDK::SetLevel(3), platform::StateError);
    AnalyticsSDK::SetAccount("acc-1");
    // The very same provider is set again, and even that forgets acc-1.
    AnalyticsSDK::SetProvider(sdk);
    EXPECT_THROW(AnalyticsSDK::SetLevel(3), platform::StateError) << "a new provider starts without an account";
}

TEST(AnalyticsSDKDefaultTest, WithoutAnSdkCallsAreLoggedButNotTheAppKey) {
    AnalyticsSDK::SetProvider(nullptr);
    // The capture has to exist before the calls whose log lines it is to collect.
    platform::LogCapture log;
    AnalyticsSDK::OnStart("APP-KEY-5eC7e7", "google");
    AnalyticsSDK::SetAccount("acc-7");
    AnalyticsSDK::SetServer("s3");
    AnalyticsSDK::SetLevel(42);
    AnalyticsSDK::OnEnd();
    // Only the channel appears in this line; the first argument, the app key, is left out.
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "AnalyticsSDK OnStart : google"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "AnalyticsSDK SetAccount : acc-7"));
    // The selected account is remembered without a provider too, as its id stands before the
    // server and the level.
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "AnalyticsSDK SetServer : acc-7 s3"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "AnalyticsSDK SetLevel : acc-7 42"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "AnalyticsSDK OnEnd"));
    EXPECT_EQ(log.Count("APP-KEY-5eC7e7"), 0u);
}

}  // namespace
}  // namespace quarnel::services
