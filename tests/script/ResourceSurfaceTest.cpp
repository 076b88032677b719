/*
 * Exercises NeritResourceManager as scripts see it: its path and text helpers, its error states,
 * and which of its static variables a script may assign. Updates and the local copy are started
 * from Lua, and their results are looked for after stepping the engine. The manager's variables
 * are static and outlive the fixture, so a value one test leaves behind is seen by the next.
 */
#include "ScriptFixture.h"

#include "platform/web/Reachability.h"
#include "resource/NeritResourceManager.h"

#include <fstream>
#include <thread>

namespace quarnel::test {
namespace {

class ResourceSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
    }
};

TEST_F(ResourceSurfaceTest, ErrorStatesPathsAndText) {
    // The comparison is made inside Lua, so it checks the mapping to SaveDataError without fixing
    // the number behind it.
    EXPECT_EQ(Eval("NeritResourceManager.GetErrorState('IOException: Disk full') == "
                   "NeritResourceManager.EState.SaveDataError"),
              "true");
    EXPECT_EQ(Eval("NeritResourceManager.GetErrorState('timeout')"), "8");
    EXPECT_EQ(Eval("NeritResourceManager.GetResourceLocalPath('Lua/a.txt')"), (data / "Lua/a.txt").string());
    EXPECT_EQ(Eval("NeritResourceManager.GetReadOnlyDataPath('x.dat')"), (root / "readonly" / "x.dat").string());
    // The fixture makes no "notes" folder, so reading the text back also shows that the write
    // created it.
    Run("NeritResourceManager.WriteText('notes/v.txt', 'hello')");
    EXPECT_EQ(Eval("NeritResourceManager.ReadText('notes/v.txt')"), "hello");
    EXPECT_EQ(Eval("NeritResourceManager.instance"), "nil");
}

TEST_F(ResourceSurfaceTest, StaticVariablesKeepTheirAccess) {
    EXPECT_EQ(Eval("NeritResourceManager.initialized"), "false");
    // An assignment is a statement and cannot be an argument of pcall, hence the function around
    // it. The second result of pcall is the error message.
    EXPECT_NE(Eval("select(2, pcall(function() NeritResourceManager.initialized = true end))").find("read-only"),
              std::string::npos);
    Run("NeritResourceManager.currentDownloadSize = 12.5");
    // Reading the variable from C++ shows that the script's assignment reached the static itself
    // and did not just add a field to a Lua table.
    EXPECT_DOUBLE_EQ(NeritResourceManager::currentDownloadSize, 12.5);
    NeritResourceManager::currentDownloadSize = 0;
    Run("NeritResourceManager.state = NeritResourceManager.EState.Downloading");
    EXPECT_EQ(NeritResourceManager::state(), NeritResourceManager::EState::Downloading);
    // Puts the static state back, or the next test in this process would start in Downloading.
    NeritResourceManager::setState(NeritResourceManager::EState::Normal);
}

TEST_F(ResourceSurfaceTest, PackUpdatesStartFromScriptsAndTheirCountersAreReadOnly) {
    for (const char* name : {"dataPackedCount", "dataPackedDownloadCount", "dataDownloadDone", "imageDownloadSize",
                             "imageTotalDownloadSize", "imageDecompressedCount", "imageTotalDecompressCount",
                             "imageDownloadDone", "checkImageDone"}) {
        // Builds one assignment per name, such as "NeritResourceManager.checkImageDone = 1", and
        // each has to be refused.
        const std::string assign = std::string("NeritResourceManager.") + name + " = 1";
        EXPECT_NE(Eval("select(2, pcall(function() " + assign + " end))").find("read-only"), std::string::npos) << name;
    }
    EXPECT_EQ(Eval("NeritResourceManager.imageTotalDownloadSize"), "0");
    EXPECT_EQ(Eval("NeritResourceManager.imageDownloadDone"), "false");

    // No lists: both updates end without a request.
    Run("NeritResourceManager.UpdateDataPacked(false, {})");
    Run("NeritResourceManager.UpdateImagePack(true, {})");
    // Even with nothing to fetch, the update does not finish inside the call; the flag turns true
    // in the single step that follows.
    EXPECT_EQ(Eval("NeritResourceManager.dataDownloadDone"), "false");
    engine->Step(0.016f);
    EXPECT_EQ(Eval("NeritResourceManager.dataDownloadDone"), "true");
    EXPECT_EQ(Eval("NeritResourceManager.checkImageDone"), "true");
    EXPECT_EQ(Eval("NeritResourceManager.imageDownloadDone"), "true");
    NeritResourceManager::dataDownloadDone = false;
    NeritResourceManager::checkImageDone = false;
}

// LoadAllAssets itself is driven from a script by the client end to end
// (tests/integration/ResumedDownloadTest.cpp).
TEST_F(ResourceSurfaceTest, PackageDownloadCountersAreReadOnlyAndItsStartsAreFunctions) {
    for (const char* name : {"downloadedSize", "totalDownloadSize", "decompressedCount", "totalDecompressCount",
                             "downloadDone", "checkPackageDone"}) {
        const std::string assign = std::string("NeritResourceManager.") + name + " = 1";
        EXPECT_NE(Eval("select(2, pcall(function() " + assign + " end))").find("read-only"), std::string::npos) << name;
    }
    EXPECT_EQ(Eval("NeritResourceManager.totalDownloadSize"), "0");
    EXPECT_EQ(Eval("NeritResourceManager.downloadDone"), "false");
    // Only the type is checked, so none of these downloads is started here.
    for (const char* name : {"CheckPackageSzie", "CheckResourceSzie", "LoadAllAssets"}) {
        EXPECT_EQ(Eval(std::string("type(NeritResourceManager.") + name + ")"), "function") << name;
    }
}

TEST_F(ResourceSurfaceTest, StartCopyLocalResStartsTheCopyAndReturns) {
    // Set before the copy starts, because the last expectation counts on the version check failing
    // offline.
    platform::Reachability::SetMode(platform::Reachability::Mode::Offline);
    // The temporary stream closes at the end of the statement, so both files are complete on disk
    // before the copy is started.
    std::ofstream(root / "readonly/Data.dat") << "a.txt|0|1\n";
    std::ofstream(root / "readonly/a.txt") << "A";
    Run("NeritResourceManager.StartCopyLocalRes()");
    // ReadText gives an empty string for the marker file that does not exist yet, and the loop
    // below uses the same sign to keep waiting.
    EXPECT_EQ(Eval("NeritResourceManager.ReadText('1_CopyResFinished')"), "") << "the copy ends in a later frame";
    // The sleep lets real time pass between frames. The loop gives up after 2000 rounds, at least
    // two seconds, with the marker still empty, so a copy that never ends fails the next check and
    // does not hang the test.
    for (int i = 0; i < 2000 && NeritResourceManager::ReadText("1_CopyResFinished").empty(); ++i) {
        engine->Step(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Eval("NeritResourceManager.ReadText('1_CopyResFinished')"), "1");
    EXPECT_EQ(Eval("NeritResourceManager.ReadText('a.txt')"), "A");
    EXPECT_EQ(Eval("NeritResourceManager.initialized"), "false") << "offline, the version check fails";
    // The mode is set through a static function and would otherwise stay offline for later tests.
    platform::Reachability::SetMode(platform::Reachability::Mode::Auto);
}

}  // namespace
}  // namespace quarnel::test
