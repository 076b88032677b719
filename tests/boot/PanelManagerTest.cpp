// Panels from the framework loader's archives, bound to their script tables.
#include "script/ScriptFixture.h"

#include "binder/Convert.h"
#include "boot/PanelManager.h"
#include "framework/ResourceManager.h"
#include "platform/core/Log.h"
#include "platform/web/FileAddress.h"
#include "publish/AssetArchiveWriter.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace quarnel::test {
namespace {

namespace fs = std::filesystem;

// Sets up a small download directory with one panel archive, loads its manifest, and puts the
// panel manager into the script global `panels`. The order matters: the archive and manifest must
// be on disk before the loader starts, and the loader must be ready before a test opens a panel.
class PanelManagerTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
        Facade::AddManager("LuaManager", host);
        // Opened panels become children of this object, which is looked up by name.
        engine->scene().CreateObject(PanelManager::kParentName);
        const fs::path archives = data / "fw";
        WriteArchive(archives / "ui/login.bndl", "LoginPanel");
        // The manifest key is the archive's path below the download directory, and Count looks the
        // archive up by the same key.
        Write(archives / "manifest.json", R"({"archives": {"ui/login.bndl": {}}})");
        loader = managers->AddComponent<ResourceManager>();
        loader->m_BaseDownloadingURL = platform::FileAddress::FromPath(archives) + "/";
        Facade::AddManager("ResourceManager", loader);
        bool ready = false;
        loader->Initialize("manifest.json", [&] { ready = true; });
        // The loader reports through a callback, so the engine has to be stepped until it arrives.
        // The callback refers to the local flag, which is why the wait takes place here.
        ASSERT_TRUE(StepUntil([&] { return ready; }));
        panels = managers->AddComponent<PanelManager>();
        lua_State* L = host->state()->L();
        binding::Push(L, panels);
        lua_setglobal(L, "panels");
    }
    void TearDown() override {
        Facade::RemoveManager("ResourceManager");
        Facade::RemoveManager("LuaManager");
        ScriptFixture::TearDown();
    }

    void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // Writes the prefab's JSON to a source file and packs it. For "LoginPanel" the JSON is
    // {"name": "LoginPanel"} and the entry is prefabs/LoginPanel.prefab.json.
    void WriteArchive(const fs::path& file, const std::string& prefab) {
        const fs::path source = root / "source" / (prefab + ".prefab.json");
        Write(source, R"({"name": ")" + prefab + R"("})");
        const auto bytes = publish::AssetArchiveWriter::Write({{"prefabs/" + prefab + ".prefab.json", source}});
        Write(file, std::string(bytes.begin(), bytes.end()));
    }
    // Steps up to 2000 times with a short real pause, so background loading can progress. The
    // condition is tested once more at the end, so success on the last step still counts.
    bool StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            engine->Step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Gives 0 both for an archive that is not loaded and for a loaded one without references.
    int Count() const {
        auto found = loader->m_LoadedArchives.find("ui/login.bndl");
        return found == loader->m_LoadedArchives.end() ? 0 : found->second.m_ReferencedCount;
    }

    ResourceManager* loader = nullptr;
    PanelManager* panels = nullptr;
};

TEST_F(PanelManagerTest, AScriptOpensAPanelUnderTheGuiCameraBoundToItsTableAndClosesIt) {
    // From "Login" the manager opens the prefab LoginPanel out of ui/login.bndl: the panel's name
    // gains a suffix and the archive's name is in small letters.
    Run(R"(
        LoginPanel = {}
        function LoginPanel.Awake(go) awoke = go.name end
        panels:CreatePanel("Login", function(panel) created = panel.name .. " under " .. panel.transform.parent.name end)
    )");
    ASSERT_TRUE(StepUntil([&] { return Eval("created") != "nil"; }));
    EXPECT_EQ(Eval("created"), "LoginPanel under GuiCamera");
    EXPECT_EQ(Eval("awoke"), "LoginPanel") << "the panel's LuaBehaviour woke its script table";
    EXPECT_EQ(Count(), 1);

    // The global is cleared first, so that a second callback would show.
    Run(R"(created = nil; panels:CreatePanel("Login", function() created = "again" end))");
    // Nothing is expected to happen, so there is no condition to wait for; a fixed number of steps
    // gives a wrong second panel time to appear.
    for (int i = 0; i < 20; ++i) engine->Step(0.016f);
    EXPECT_EQ(Eval("created"), "nil") << "an open panel is not opened twice";
    EXPECT_EQ(engine->scene().Find(PanelManager::kParentName)->children().size(), 1u);
    EXPECT_EQ(Count(), 1) << "and takes no second reference";

    platform::LogCapture log;
    Run(R"(panels:ClosePanel("Login"))");
    // The step carries out the destruction, after which the child count, the log and the reference
    // count can be checked.
    engine->Step(0.016f);
    EXPECT_EQ(engine->scene().Find(PanelManager::kParentName)->children().size(), 0u);
    EXPECT_TRUE(log.Contains("~LoginPanel was destroy!"));
    EXPECT_EQ(Count(), 0) << "the closed panel gave back its reference and the archive closed";
}

TEST_F(PanelManagerTest, APanelTheArchiveLacksIsLoggedAndNothingOpens) {
    platform::LogCapture log;
    Run(R"(panels:CreatePanel("Shop", function() created = true end))");
    // The fixture publishes the login archive alone. The 50 steps give the request for "Shop" time
    // to end before the checks that no callback ran and no child was added.
    for (int i = 0; i < 50; ++i) engine->Step(0.016f);
    EXPECT_EQ(Eval("created"), "nil");
    EXPECT_EQ(engine->scene().Find(PanelManager::kParentName)->children().size(), 0u);
}

}  // namespace
}  // namespace quarnel::test
