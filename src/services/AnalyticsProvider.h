#pragma once

#include <memory>
#include <string>

namespace quarnel::services {

// One player account as the analytics SDK tracks it.
class AnalyticsAccount {
public:
    virtual ~AnalyticsAccount() = default;
    virtual void SetGameServer(const std::string& serverId) = 0;
    virtual void SetLevel(int level) = 0;
};

// The analytics SDK as AnalyticsSDK uses it.
class AnalyticsProvider {
public:
    virtual ~AnalyticsProvider() = default;
    virtual void OnStart(const std::string& appId, const std::string& channelId) = 0;
    virtual void OnEnd() = 0;
    virtual std::shared_ptr<AnalyticsAccount> SetAccount(const std::string& accountId) = 0;
};

}  // namespace quarnel::services
