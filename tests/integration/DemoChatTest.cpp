// Two headless demo clients at once against one game server: each logs in
// (a password the server refuses first, then its own), says a line in the
// town and waits there until it has heard the other's line. And a client
// whose game server is gone.
#include "integration/DemoSite.h"
#include "publish/PublishFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace quarnel::integration {
namespace {

namespace fs = std::filesystem;
using publish::testing::TempFolder;

// The server refused `player` before admitting it, and it heard `other`'s line.
void ExpectLoggedInAndHeard(const DemoRun& run, const DemoPlayer& player, const DemoPlayer& other) {
    SCOPED_TRACE(player.account);
    EXPECT_EQ(run.status, 0) << run.output;
    const std::size_t refused = run.log.find("Demo: login refused by the server: 帳號或密碼錯誤");
    const std::size_t admitted = run.log.find("Demo: login accepted for " + player.account);
    ASSERT_NE(refused, std::string::npos) << run.log;
    ASSERT_NE(admitted, std::string::npos) << run.log;
    EXPECT_LT(refused, admitted) << "the wrong password was tried first";
    EXPECT_NE(run.log.find("Demo: chat from " + other.account + ": " + other.line), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("Demo: stopping on screen town"), std::string::npos)
        << "it stops only once every line it waits for is in";
}

TEST(DemoChatTest, TwoPlayersLogInThroughTheGameServerAndHearEachOther) {
    TempFolder temp;
    DemoSite site(temp.path);
    const DemoPlayer first{"demo1", "quarnel_demo", "你好，我是一號", {{"demo2", "二號也到了"}}};
    const DemoPlayer second{"demo2", "second_player", "二號也到了", {{"demo1", "你好，我是一號"}}};
    const fs::path firstClient = temp.path / "first", secondClient = temp.path / "second";
    site.PrepareClient(firstClient, "TOWN", first);
    site.PrepareClient(secondClient, "TOWN", second);

    // Each thread writes only its own run; both are read after the joins.
    DemoRun firstRun, secondRun;
    std::thread firstThread([&] { firstRun = DemoSite::Run(firstClient, 4000); });
    std::thread secondThread([&] { secondRun = DemoSite::Run(secondClient, 4000); });
    firstThread.join();
    secondThread.join();

    ExpectLoggedInAndHeard(firstRun, first, second);
    ExpectLoggedInAndHeard(secondRun, second, first);
    const std::string serverLog = site.StopGameServer();
    for (const DemoPlayer* player : {&first, &second}) {
        EXPECT_NE(serverLog.find(" was refused as " + player->account), std::string::npos) << serverLog;
        EXPECT_NE(serverLog.find(" logged in as " + player->account), std::string::npos) << serverLog;
        EXPECT_NE(serverLog.find("chat line from " + player->account), std::string::npos) << serverLog;
    }
}

TEST(DemoChatTest, WithTheGameServerGoneTheLoginSaysSoAndTheClientCarriesOn) {
    TempFolder temp;
    DemoSite site(temp.path);
    site.StopGameServer();
    const fs::path client = temp.path / "client";
    site.PrepareClient(client, "LOGIN", {"demo1", "quarnel_demo", "", {}});
    const DemoRun run = DemoSite::Run(client, 400);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.log.find("Demo: game server connection lost: cannot reach it"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("Demo: login accepted"), std::string::npos);
    EXPECT_EQ(run.log.find("Demo: stopping on screen login"), std::string::npos)
        << "no refusal came, so the login screen never settled";
}

}  // namespace
}  // namespace quarnel::integration
