#pragma once

#include "services/AnalyticsProvider.h"

namespace quarnel::services {

// The provider used where no analytics SDK is built in: it writes each call
// to the information log. The application id is a key of the operator's
// analytics account and is left out.
class LogAnalytics final : public AnalyticsProvider {
public:
    void OnStart(const std::string& appId, const std::string& channelId) override;
    void OnEnd() override;
    std::shared_ptr<AnalyticsAccount> SetAccount(const std::string& accountId) override;
};

}  // namespace quarnel::services
