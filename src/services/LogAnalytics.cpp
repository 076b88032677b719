/*
 * Turns analytics calls into information log lines. SetAccount returns an account object that
 * holds its own copy of the id, so later server and level lines still name the account they belong
 * to.
 */
#include "services/LogAnalytics.h"

#include "platform/core/Log.h"

namespace quarnel::services {
namespace {

class LoggedAccount final : public AnalyticsAccount {
public:
    explicit LoggedAccount(std::string accountId) : accountId_(std::move(accountId)) {}

    void SetGameServer(const std::string& serverId) override {
        platform::Log::Info("AnalyticsSDK SetServer : " + accountId_ + " " + serverId);
    }
    void SetLevel(int level) override {
        platform::Log::Info("AnalyticsSDK SetLevel : " + accountId_ + " " + std::to_string(level));
    }

private:
    std::string accountId_;
};

}  // namespace

void LogAnalytics::OnStart(const std::string&, const std::string& channelId) {
    platform::Log::Info("AnalyticsSDK OnStart : " + channelId);
}

void LogAnalytics::OnEnd() { platform::Log::Info("AnalyticsSDK OnEnd"); }

std::shared_ptr<AnalyticsAccount> LogAnalytics::SetAccount(const std::string& accountId) {
    platform::Log::Info("AnalyticsSDK SetAccount : " + accountId);
    // A repeated id also gets a new object; shared ownership keeps earlier ones usable for as long
    // as somebody holds them.
    return std::make_shared<LoggedAccount>(accountId);
}

}  // namespace quarnel::services
