#pragma once

#include "services/AnalyticsProvider.h"

#include <memory>
#include <string>

namespace quarnel::services {

// Analytics for scripts over the process's AnalyticsProvider.
class AnalyticsSDK {
public:
    static void OnStart(const std::string& appId, const std::string& channelId);
    static void OnEnd();
    // Selects the account that SetServer and SetLevel describe.
    static void SetAccount(const std::string& accountId);
    // Throw StateError before an account was selected.
    static void SetServer(const std::string& serverId);
    static void SetLevel(int level);

    // Installs the SDK (nullptr: back to LogAnalytics) and forgets the account.
    static void SetProvider(std::shared_ptr<AnalyticsProvider> provider);

private:
    static AnalyticsAccount& CurrentAccount(const char* operation);
};

}  // namespace quarnel::services
