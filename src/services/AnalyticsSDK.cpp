/*
 * Forwards script analytics calls to one process-wide provider and keeps the account object that
 * provider last returned. SetAccount has to run before SetServer or SetLevel, which both reach the
 * account through CurrentAccount and otherwise end in a StateError.
 */
#include "services/AnalyticsSDK.h"

#include "platform/core/Error.h"
#include "services/LogAnalytics.h"

namespace quarnel::services {
namespace {

struct State {
    std::shared_ptr<AnalyticsProvider> provider = std::make_shared<LogAnalytics>();
    std::shared_ptr<AnalyticsAccount> account;
};

State& Current() {
    // Built on first use, so a call made during another file's static initialisation still finds a
    // provider.
    static State state;
    return state;
}

}  // namespace

void AnalyticsSDK::OnStart(const std::string& appId, const std::string& channelId) {
    Current().provider->OnStart(appId, channelId);
}

void AnalyticsSDK::OnEnd() { Current().provider->OnEnd(); }

void AnalyticsSDK::SetAccount(const std::string& accountId) {
    Current().account = Current().provider->SetAccount(accountId);
}

AnalyticsAccount& AnalyticsSDK::CurrentAccount(const char* operation) {
    if (!Current().account) {
        throw platform::StateError(std::string("AnalyticsSDK.") + operation + " needs an account: call SetAccount first");
    }
    return *Current().account;
}

void AnalyticsSDK::SetServer(const std::string& serverId) { CurrentAccount("SetServer").SetGameServer(serverId); }

void AnalyticsSDK::SetLevel(int level) { CurrentAccount("SetLevel").SetLevel(level); }

void AnalyticsSDK::SetProvider(std::shared_ptr<AnalyticsProvider> provider) {
    Current().provider = provider ? std::move(provider) : std::make_shared<LogAnalytics>();
    // The account belongs to the previous provider; SetAccount must run again before server or
    // level can be reported.
    Current().account.reset();
}

}  // namespace quarnel::services
