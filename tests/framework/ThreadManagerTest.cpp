/*
 * Runs download and extraction events through the thread manager and checks the files they leave
 * and the reports they send. Each test queues events with a listener that appends to `reports`,
 * then steps the engine until no event is pending, and only then looks at files and reports.
 * Downloads come from the HTTPS server of the base fixture, and results land in a data folder made
 * for the test. Events with a bad target, too few parameters or an unknown key have to fail inside
 * the call that adds them.
 */
#include "framework/NotiConst.h"
#include "framework/ThreadManager.h"
#include "platform/HttpsFixture.h"
#include "platform/core/Error.h"
#include "platform/core/FileReplacement.h"
#include "platform/core/Log.h"
#include "platform/core/WholeFile.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace quarnel {
namespace {

class ThreadManagerTest : public platform::testing::HttpsFixture {
protected:
    // The base set-up runs first because the paths below build on its folder. The data folder is
    // configured before the manager is added.
    void SetUp() override {
        HttpsFixture::SetUp();
        data = dir / "data";
        std::filesystem::create_directories(data);
        platform::Application::Configure(dir / "readonly", data);
        manager = engine.scene().CreateObject("GameManager").AddComponent<ThreadManager>();
    }

    ThreadManager::Listener Recorder() {
        return [this](const NotiData& report) { reports.push_back(report); };
    }
    // Steps before it looks at the pending count, so at least one frame always runs. With 2 ms
    // between frames, 2000 rounds give the workers at least four seconds.
    bool StepUntilIdle() {
        for (int frame = 0; frame < 2000; ++frame) {
            engine.Step(0.016f);
            if (manager->pending() == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const NotiData& report : reports) names.push_back(report.evName);
        return names;
    }

    std::filesystem::path data;
    platform::Engine engine;
    ThreadManager* manager = nullptr;
    std::vector<NotiData> reports;
};

TEST_F(ThreadManagerTest, ADownloadLandsInTheDataDirectoryAndReportsProgressThenItsName) {
    const std::string body(300000, 'z');
    WriteFile("files/big.bin", body);
    // The first parameter is the source, the second the target relative to the data folder. The
    // test does not create "Lua", so the download has to.
    manager->AddEvent({NotiConst::UPDATE_DOWNLOAD, {Address("files/big.bin"), "Lua/big.bin"}}, Recorder());
    ASSERT_TRUE(StepUntilIdle());

    EXPECT_EQ(platform::ReadFileText(data / "Lua/big.bin"), body);
    // An assertion and not an expectation, since the lines below index the last two reports.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.back().evName, NotiConst::UPDATE_DOWNLOAD);
    EXPECT_EQ(std::get<std::string>(reports.back().evParam), "Lua/big.bin");
    const NotiData& last = reports[reports.size() - 2];
    EXPECT_EQ(last.evName, NotiConst::UPDATE_PROGRESS);
    EXPECT_DOUBLE_EQ(std::get<double>(last.evParam), 1.0);
}

TEST_F(ThreadManagerTest, AnExtractionCopiesTheFileUnderItsName) {
    std::filesystem::create_directories(dir / "readonly");
    platform::FileReplacement::Write(dir / "readonly/files.txt", std::vector<std::uint8_t>{'a', '|', '1'});
    manager->AddEvent({NotiConst::UPDATE_EXTRACT, {(dir / "readonly/files.txt").string(), "files.txt"}}, Recorder());
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_EQ(platform::ReadFileText(data / "files.txt"), "a|1");
    // A single report: unlike a download, an extraction sends no progress.
    EXPECT_EQ(Names(), std::vector<std::string>{NotiConst::UPDATE_EXTRACT});
}

TEST_F(ThreadManagerTest, FailuresAreLoggedWithTheirCauseAndReportedAsAMessage) {
    platform::LogCapture log;
    manager->AddEvent({NotiConst::UPDATE_DOWNLOAD, {Address("missing.bin"), "missing.bin"}}, Recorder());
    manager->AddEvent({NotiConst::UPDATE_EXTRACT, {(dir / "no-such-file").string(), "copy.bin"}}, Recorder());
    ASSERT_TRUE(StepUntilIdle());

    EXPECT_FALSE(std::filesystem::exists(data / "missing.bin"));
    EXPECT_FALSE(std::filesystem::exists(data / "copy.bin"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Download failed: "));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "UpdateExtract failed: copy.bin"));
    // The two events may finish in either order, so the reports are counted by name and not
    // compared as a list.
    std::vector<std::string> names = Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), NotiConst::UPDATE_MESSAGE), 2);
    EXPECT_EQ(std::count(names.begin(), names.end(), NotiConst::UPDATE_DOWNLOAD), 0);
    EXPECT_TRUE(std::filesystem::is_empty(data)) << "no temporary file is left behind";
}

TEST_F(ThreadManagerTest, BadEventsAreRefusedBeforeAnythingStarts) {
    // In turn: a target above the data folder, an absolute one, one that leaves only once resolved
    // ("sub/../../x" is "../x"), a missing target and an unknown key.
    const ThreadEvent refused[] = {
        {NotiConst::UPDATE_DOWNLOAD, {Address("a.bin"), "../outside.bin"}},
        {NotiConst::UPDATE_DOWNLOAD, {Address("a.bin"), (dir / "abs.bin").string()}},
        {NotiConst::UPDATE_EXTRACT, {(dir / "x").string(), "sub/../../x"}},
        {NotiConst::UPDATE_DOWNLOAD, {Address("a.bin")}},
        {"UpdateEverything", {"a", "b"}},
    };
    for (const ThreadEvent& event : refused) {
        // The error is thrown to the caller and not sent to the listener, so nothing has to be
        // stepped first.
        EXPECT_THROW(manager->AddEvent(event, Recorder()), platform::ArgumentError)
            << event.Key << " " << event.evParams.back();
    }
    EXPECT_EQ(manager->pending(), 0u);
}

}  // namespace
}  // namespace quarnel
