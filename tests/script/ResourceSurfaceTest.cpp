#include "ScriptFixture.h"

#include "resource/NeritResourceManager.h"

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
    EXPECT_EQ(Eval("NeritResourceManager.GetErrorState('IOException: Disk full') == "
                   "NeritResourceManager.EState.SaveDataError"),
              "true");
    EXPECT_EQ(Eval("NeritResourceManager.GetErrorState('timeout')"), "8");
    EXPECT_EQ(Eval("NeritResourceManager.GetResourceLocalPath('Lua/a.txt')"), (data / "Lua/a.txt").string());
    EXPECT_EQ(Eval("NeritResourceManager.GetReadOnlyDataPath('x.dat')"), (root / "readonly" / "x.dat").string());
    Run("NeritResourceManager.WriteText('notes/v.txt', 'hello')");
    EXPECT_EQ(Eval("NeritResourceManager.ReadText('notes/v.txt')"), "hello");
    EXPECT_EQ(Eval("NeritResourceManager.instance"), "nil");
}

TEST_F(ResourceSurfaceTest, StaticVariablesKeepTheirAccess) {
    EXPECT_EQ(Eval("NeritResourceManager.initialized"), "false");
    EXPECT_NE(Eval("select(2, pcall(function() NeritResourceManager.initialized = true end))").find("read-only"),
              std::string::npos);
    Run("NeritResourceManager.currentDownloadSize = 12.5");
    EXPECT_DOUBLE_EQ(NeritResourceManager::currentDownloadSize, 12.5);
    NeritResourceManager::currentDownloadSize = 0;
    Run("NeritResourceManager.state = NeritResourceManager.EState.Downloading");
    EXPECT_EQ(NeritResourceManager::state(), NeritResourceManager::EState::Downloading);
    NeritResourceManager::setState(NeritResourceManager::EState::Normal);
}

}  // namespace
}  // namespace quarnel::test
